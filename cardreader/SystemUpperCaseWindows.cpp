// The C library of Windows folds only a-z in its "C" locale, and the C++ library of mingw-w64
// has no C.UTF-8 locale, so the upper-case forms come from the system's own tables, those of
// the invariant locale (the same for every user's language).
#include "cardreader/SystemUpperCase.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tolvik::detail {

void AddSystemUpperCases(UpperCaseTable& table) {
    for (std::size_t c = 0x80; c < table.size(); ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue; // surrogates have no case
        }
        const auto unit = static_cast<wchar_t>(c);
        wchar_t upper = 0;
        if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &unit, 1, &upper, 1, nullptr,
                          nullptr, 0) == 1) {
            table[c] = static_cast<char16_t>(upper);
        }
    }
}

} // namespace tolvik::detail
