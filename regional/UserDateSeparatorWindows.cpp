/*
 * Reads the user's date separator from the Windows regional settings.
 */
#include "regional/UserDateSeparator.h"

#include <windows.h>

namespace tolvik {

std::u16string UserDateSeparator() {
    // Eight UTF-16 units; a failed call or an empty answer falls back to "/".
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDATE, separator, 8) == 0 ||
        separator[0] == L'\0') {
        return u"/";
    }
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return std::u16string(reinterpret_cast<const char16_t*>(separator));
}

} // namespace tolvik
