/*
 * Answers the same identity questions on Windows through the wide-character Win32 calls, turning
 * each UTF-16 result into UTF-8 with the card reader's text encoding.
 */
#include "cardreader/TextEncoding.h"
#include "register/SystemIdentity.h"

#include <windows.h>

namespace tolvik::reg {

namespace {

std::string Utf8(const wchar_t* text, std::size_t length) {
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

} // namespace

std::string SystemUserName() {
    wchar_t name[257] = {};
    DWORD length = 257;
    if (!GetUserNameW(name, &length) || length == 0) {
        return {};
    }
    return Utf8(name, length - 1); // the count holds the terminating null
}

std::string ComputerName() {
    wchar_t name[256] = {};
    DWORD length = 256;
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &length)) {
        return {};
    }
    return Utf8(name, length);
}

std::string DefaultRegisterPath() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    // The call gives 0 when the variable is missing or empty. When the value does not fit the
    // buffer, it gives the size it would need, which is above MAX_PATH.
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return Utf8(folder, length) + "\\Tolvik\\register.sqlite";
}

} // namespace tolvik::reg
