/*
 * Reads the user's date separator, falling back to a slash.
 */
#include "windows/RegionalDateSeparator.h"

#include "windows/WideText.h"

#include <windows.h>

namespace tolvik::windows {

std::u16string RegionalDateSeparator() {
    // Eight units including the terminator: a longer separator makes the call fail and gives the
    // slash.
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDATE, separator, 8) == 0 ||
        separator[0] == L'\0') {
        return u"/";
    }
    return std::u16string(View(separator));
}

} // namespace tolvik::windows
