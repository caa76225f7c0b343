/*
 * The Windows OutputChannel. A console gets the bytes converted from UTF-8 to UTF-16 and written
 * in pieces with WriteConsoleW. Any other handle gets the bytes themselves through WriteFile,
 * looping until every byte is written. Each failure throws OutputError with the system's message,
 * as does a missing standard handle.
 */
#include "cardreader/TextEncoding.h"
#include "tools/OutputChannel.h"
#include "tools/WindowsErrorText.h"

#include <windows.h>

namespace tolvik {

namespace {

bool IsConsole(void* handle) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

} // namespace

OutputChannel::OutputChannel(void* handle, std::string name)
    : FHandle(handle), FName(std::move(name)), FTerminal(IsConsole(handle)) {}

OutputChannel OutputChannel::StandardOutput() {
    return OutputChannel(GetStdHandle(STD_OUTPUT_HANDLE), "standard output");
}

OutputChannel OutputChannel::StandardError() {
    return OutputChannel(GetStdHandle(STD_ERROR_HANDLE), "standard error");
}

void OutputChannel::Write(std::string_view bytes) const {
    if (FHandle == nullptr || FHandle == INVALID_HANDLE_VALUE) {
        throw OutputError(FName, "Bad file descriptor");
    }
    if (FTerminal) {
        // A console shows UTF-16, whatever its code page: the UTF-8 as characters. The
        // output comes in whole lines, so no character is cut between two writes.
        std::u16string text;
        AssignUtf16(text, bytes);
        const wchar_t* next = reinterpret_cast<const wchar_t*>(text.data());
        std::size_t left = text.size();
        while (left > 0) {
            DWORD written = 0;
            // At most 16384 characters go in each call; written counts UTF-16 units, so next and
            // left move by it.
            const DWORD asked = left > 16384 ? 16384 : DWORD(left);
            if (!WriteConsoleW(FHandle, next, asked, &written, nullptr) || written == 0) {
                throw OutputError(FName, WindowsErrorText(GetLastError()));
            }
            next += written;
            left -= written;
        }
        return;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so larger blocks go out in 1 GiB pieces.
        const DWORD asked = bytes.size() > 0x40000000 ? 0x40000000 : DWORD(bytes.size());
        if (!WriteFile(FHandle, bytes.data(), asked, &written, nullptr)) {
            throw OutputError(FName, WindowsErrorText(GetLastError()));
        }
        if (written == 0) {
            // Success with no bytes written would loop forever, so it is reported as an I/O error.
            throw OutputError(FName, "Input/output error");
        }
        bytes.remove_prefix(written);
    }
}

} // namespace tolvik
