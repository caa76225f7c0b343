#pragma once

#include <string>
#include <windows.h>

namespace tolvik::windows {

// The application's error report: a message box with the error's text, owned by the window,
// returning once the user has dismissed it.
void ShowErrorBox(HWND owner, const std::u16string& text);

// The error box's caption: the program's name.
inline constexpr const char16_t* ErrorBoxCaption = u"Tolvik Thai Driving License Reader";

} // namespace tolvik::windows
