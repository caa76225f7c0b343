/*
 * The Windows form of InputFile. Paths go from UTF-8 to UTF-16 for the wide file calls, and FOwned
 * says whether the handle is closed with the object (standard input's never is). Read treats a
 * pipe whose writer has closed as the end of the input.
 */
#include "cardreader/TextEncoding.h"
#include "tools/InputFile.h"
#include "tools/WindowsErrorText.h"

#include <windows.h>

namespace tolvik {

namespace {

std::wstring Wide(const std::string& utf8) {
    std::u16string text;
    AssignUtf16(text, utf8);
    // Each UTF-16 unit is copied into a wchar_t, which holds 16 bits on Windows.
    return std::wstring(text.begin(), text.end());
}

} // namespace

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (FOwned && FHandle != nullptr) {
        CloseHandle(FHandle);
    }
    FHandle = nullptr;
    FOwned = false;
}

void InputFile::OpenStandardInput() {
    Close();
    FHandle = GetStdHandle(STD_INPUT_HANDLE);
}

bool InputFile::Open(const std::string& path) {
    Close();
    const std::wstring wide = Wide(path);
    // A folder is checked before opening so that it gets the same message as on POSIX; when the
    // attributes cannot be read, CreateFileW reports the failure instead.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        FError = "file to open is a directory";
        return false;
    }
    // Sharing read, write and delete lets other programs keep the file open, or even write it,
    // while it is read.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        FError = WindowsErrorText(GetLastError());
        return false;
    }
    FHandle = handle;
    FOwned = true;
    return true;
}

std::ptrdiff_t InputFile::Read(char* buffer, std::size_t size) {
    // GetStdHandle gives null or an invalid handle when the program has no standard input.
    if (FHandle == nullptr || FHandle == INVALID_HANDLE_VALUE) {
        FError = "Bad file descriptor"; // no standard input at all
        return -1;
    }
    DWORD count = 0;
    // ReadFile takes a DWORD count, so a larger request is cut to 1 GiB and simply reads fewer
    // bytes, as a short read does.
    const DWORD asked = size > 0x40000000 ? 0x40000000 : DWORD(size);
    if (ReadFile(FHandle, buffer, asked, &count, nullptr)) {
        return std::ptrdiff_t(count);
    }
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) {
        return 0; // the writer closed its end of the pipe: the end of the input
    }
    FError = WindowsErrorText(error);
    return -1;
}

} // namespace tolvik
