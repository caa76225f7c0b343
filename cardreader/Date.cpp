/*
 * Checks, builds and formats Gregorian dates. EncodeDate throws EConvertError when IsValidDate
 * rejects the parts. AppendFormattedDate writes the day, month and year through WriteDigitsBefore,
 * with the separator in between.
 */
#include "cardreader/Date.h"

#include "cardreader/ConvertError.h"
#include "cardreader/DecimalDigits.h"

#include <iterator>

namespace tolvik {

namespace {

// Month must be 1 to 12; IsValidDate only calls this after its range tests have passed, thanks to
// short-circuit evaluation.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

void AppendDigits(std::u16string& out, int value, int width) {
    // Sixteen places hold any unsigned value (at most ten digits) padded to a width up to sixteen.
    char16_t digits[16];
    char16_t* const end = digits + std::size(digits);
    out.append(WriteDigitsBefore(end, unsigned(value), width), end);
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

TDate EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw EConvertError(SDateEncodeError);
    }
    return TDate{year, month, day};
}

void AppendFormattedDate(std::u16string& out, const TDate& date, std::u16string_view separator) {
    AppendDigits(out, date.Day, 2);
    out.append(separator);
    AppendDigits(out, date.Month, 2);
    out.append(separator);
    // A year is padded to four digits but never cut, so MissingDate with "/" gives "31/12/1899".
    AppendDigits(out, date.Year, 4);
}

std::u16string FormatDate(const TDate& date, std::u16string_view separator) {
    std::u16string out;
    AppendFormattedDate(out, date, separator);
    return out;
}

} // namespace tolvik
