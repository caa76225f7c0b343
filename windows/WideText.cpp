#include "windows/WideText.h"

namespace tolvik::windows {

std::u16string WindowText(HWND window) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)), u'\0');
    if (!text.empty()) {
        const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()),
                                          static_cast<int>(text.size() + 1));
        text.resize(static_cast<std::size_t>(copied));
    }
    return text;
}

void SetWindowText(HWND window, std::u16string_view text) {
    const std::u16string terminated(text);
    SetWindowTextW(window, Wide(terminated));
}

std::u16string FromUtf8(std::string_view text) {
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                            length);
    }
    return wide;
}

} // namespace tolvik::windows
