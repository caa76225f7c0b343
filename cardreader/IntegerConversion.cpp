/*
 * Parses integer text into an int32. TryStrToInt reports bad input as nothing, and StrToInt turns
 * that into EConvertError.
 */
#include "cardreader/IntegerConversion.h"

#include "cardreader/ConvertError.h"

#include <string>

namespace tolvik {

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::int32_t> TryStrToInt(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // A "$", "x" or "X" alone counts as the hexadecimal marker, so "x1F" is 31.
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Text that is empty, only spaces, only a sign or only a prefix has no digits and is rejected.
    if (i == text.size()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    if (hex) {
        for (; i < text.size(); ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Checked after every digit, so more than 32 bits fails at once instead of wrapping.
            if (value > 0xFFFFFFFFu) {
                return std::nullopt;
            }
        }
        auto bits = static_cast<std::uint32_t>(value);
        if (negative) {
            // Negated in two's complement: "-$1" gives bits 0xFFFFFFFF, that is -1, and
            // "$FFFFFFFF" is -1 too.
            bits = ~bits + 1u;
        }
        return static_cast<std::int32_t>(bits);
    }
    // A minus allows one more, so "-2147483648" parses while "2147483648" fails.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

std::int32_t StrToInt(std::u16string_view text) {
    if (const auto value = TryStrToInt(text)) {
        return *value;
    }
    std::u16string message = SInvalidInteger;
    // Puts the rejected text itself into the message where "%s" stands.
    message.replace(message.find(u"%s"), 2, text);
    throw EConvertError(std::move(message));
}

} // namespace tolvik
