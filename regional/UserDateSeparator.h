#pragma once

#include <string>

namespace tolvik {

// The date separator of the user's regional settings, for programs without a toolkit.
// On Linux from the locale's short date format in CLDR's data (through ICU), the locale
// chosen as Qt chooses it for QLocale::system(), so that it is the desktop program's:
// LC_ALL, LC_TIME or LANG for the format; "/" when LC_ALL, LC_MESSAGES or LANG (or the
// first entry of LANGUAGE) is the C locale or one of no known language. On Windows the
// regional settings' own (LOCALE_SDATE). "/" when the system gives none.
std::u16string UserDateSeparator();

} // namespace tolvik
