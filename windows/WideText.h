#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace tolvik::windows {

// On Windows wchar_t is a UTF-16 code unit, as char16_t is: the two views of a text share
// their storage.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string_view View(const wchar_t* text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text));
}

// A window's text (an edit box's contents, a label's caption).
std::u16string WindowText(HWND window);

void SetWindowText(HWND window, std::u16string_view text);

// A UTF-8 text (an exception's message) as UTF-16.
std::u16string FromUtf8(std::string_view text);

} // namespace tolvik::windows
