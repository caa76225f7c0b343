#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvik::reg {

// The register's times: ISO 8601 with the desk's offset in one value,
// 2026-12-17T10:15:30+07:00 (seconds since the epoch shown at that offset).
std::string IsoTime(std::int64_t time, int offsetSeconds);

// A day written YYYY-MM-DD (a valid Gregorian date of the years 0001 to 9999); none for any
// other text.
std::optional<std::chrono::year_month_day> ParseIsoDay(std::string_view text);

} // namespace tolvik::reg
