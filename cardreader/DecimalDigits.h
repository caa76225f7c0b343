#pragma once

namespace tolvik {

// The decimal digits of value, at least width of them (zeros in front), written backwards so
// that they end just before end; returns where they start. Any unsigned value takes at most
// ten digits.
constexpr char16_t* WriteDigitsBefore(char16_t* end, unsigned value, int width) {
    do {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
        --width;
    } while (value > 0 || width > 0);
    return end;
}

} // namespace tolvik
