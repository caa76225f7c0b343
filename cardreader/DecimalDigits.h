#pragma once

namespace tolvik {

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
