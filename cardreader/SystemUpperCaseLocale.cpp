#include "cardreader/SystemUpperCase.h"

#include <locale>
#include <stdexcept>

namespace tolvik::detail {

void AddSystemUpperCases(UpperCaseTable& table) {
    try {
        const std::locale locale("C.UTF-8");
        const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
        for (std::size_t c = 0x80; c < table.size(); ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue; // surrogates have no case
            }
            const auto upper = static_cast<std::size_t>(ctype.toupper(static_cast<wchar_t>(c)));
            // A mapping that leaves the BMP cannot stand for one code unit.
            if (upper < 0x10000) {
                table[c] = static_cast<char16_t>(upper);
            }
        }
    } catch (const std::runtime_error&) {
        // No such locale: ASCII folding only.
    }
}

} // namespace tolvik::detail
