#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvik {

constexpr bool IsDecimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The value of a text of one to nine decimal digits and nothing else; nothing for any other
// text (signs, spaces and other scripts' digits included).
constexpr std::optional<std::uint32_t> DecimalValue(std::u16string_view digits) {
    if (digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char16_t c : digits) {
        if (!IsDecimalDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + std::uint32_t(c - u'0');
    }
    return value;
}

// The decimal digits of value, at least width of them (zeros in front), written backwards so
// that they end just before end; returns where they start. Any unsigned value takes at most
// ten digits.
template <typename Char> constexpr Char* WriteDigitsBefore(Char* end, unsigned value, int width) {
    do {
        *--end = Char('0' + value % 10);
        value /= 10;
        --width;
    } while (value > 0 || width > 0);
    return end;
}

} // namespace tolvik
