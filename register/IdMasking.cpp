/*
 * Masks identification numbers for the register, keeping only the last four digits, and only of a
 * 13-digit number.
 */
#include "register/IdMasking.h"

#include "cardreader/TextEncoding.h"

namespace tolvik::reg {

bool IsThirteenDigits(std::u16string_view cid) {
    if (cid.size() != 13) {
        return false;
    }
    for (const char16_t c : cid) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

std::string MaskedId(std::u16string_view cid) {
    if (IsThirteenDigits(cid)) {
        // All thirteen characters are ASCII digits, so substr(9) leaves exactly the last four of
        // them.
        return std::string(9, '*') + ToUtf8(cid.substr(9));
    }
    // One '*' a character: a surrogate pair is one character.
    std::string masked;
    for (std::size_t i = 0; i < cid.size(); ++i) {
        // A valid pair counts once; a lone surrogate still gets its own '*'.
        if (IsHighSurrogate(cid[i]) && i + 1 < cid.size() && IsLowSurrogate(cid[i + 1])) {
            ++i;
        }
        masked += '*';
    }
    return masked;
}

} // namespace tolvik::reg
