/*
 * Turns a Windows error code into a message. A few codes take the C library's wording; the rest
 * come from FormatMessageA in US English, trimmed, with a numeric fallback.
 */
#include "tools/WindowsErrorText.h"

#include <windows.h>

namespace tolvik {

std::string WindowsErrorText(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return "Broken pipe";
    case ERROR_INVALID_HANDLE:
        return "Bad file descriptor";
    default:
        break;
    }
    // FormatMessageA returns 0 on failure, so message comes out empty and the fallback applies.
    char text[512] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
    std::string message(text, length);
    // Trailing line breaks, full stops and spaces go, so "Text.\r\n" becomes "Text".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    // For example, an unknown code 1234 gives "Windows error 1234".
    return message.empty() ? "Windows error " + std::to_string(error) : message;
}

} // namespace tolvik
