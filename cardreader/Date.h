#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// A calendar date without time. 31 December 1899 stands for a missing date.
struct TDate {
    int Year = 1899;
    int Month = 12;
    int Day = 31;

    friend bool operator==(const TDate&, const TDate&) = default;
};

inline constexpr TDate MissingDate{1899, 12, 31};

// Gregorian: every fourth year, but of the centuries only every fourth.
bool IsLeapYear(int year);

// Year 1 to 9999, month 1 to 12, day within the month (Gregorian leap years).
bool IsValidDate(int year, int month, int day);

// The date, or EConvertError "Invalid argument to date encode" when it is not valid.
TDate EncodeDate(int year, int month, int day);

// "dd/mm/yyyy": two-digit day and month, four-digit year as stored, "/" replaced by
// the separator.
std::u16string FormatDate(const TDate& date, std::u16string_view separator);
void AppendFormattedDate(std::u16string& out, const TDate& date, std::u16string_view separator);

} // namespace tolvik
