/*
 * Formats register times as ISO 8601 local time with an offset, and parses YYYY-MM-DD days, both
 * through std::chrono's civil calendar. IsoTime adds the offset to the epoch seconds before
 * splitting them into a day and a time of day, so the printed clock time and the printed offset
 * always agree. ParseIsoDay accepts only the exact ten-character layout and leaves impossible
 * dates to year_month_day to reject.
 */
#include "register/RegisterTime.h"

#include <cstdio>

namespace tolvik::reg {

std::string IsoTime(std::int64_t time, int offsetSeconds) {
    using namespace std::chrono;
    const std::int64_t local = time + offsetSeconds;
    // Floor division: times before the epoch stay on their own day.
    std::int64_t days = local / 86400;
    // Division truncates toward zero, so local = -1 first gives day 0 and second -1; the branch
    // below turns that into day -1 (1969-12-31) at second 86399, which prints as 23:59:59.
    std::int64_t second = local % 86400;
    if (second < 0) {
        second += 86400;
        --days;
    }
    const year_month_day day{sys_days(std::chrono::days(days))};
    // The sign is printed on its own, so only the offset's size is split into hours and minutes:
    // -25200 prints as -07:00.
    const int offset = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", int(day.year()),
                  unsigned(day.month()), unsigned(day.day()), int(second / 3600),
                  int(second / 60 % 60), int(second % 60), offsetSeconds < 0 ? '-' : '+',
                  offset / 3600, offset / 60 % 60);
    return text;
}

std::optional<std::chrono::year_month_day> ParseIsoDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int parts[3] = {};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < lengths[i]; ++j) {
            const char c = text[starts[i] + j];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    const std::chrono::year_month_day day{std::chrono::year(parts[0]),
                                          std::chrono::month(unsigned(parts[1])),
                                          std::chrono::day(unsigned(parts[2]))};
    // year_month_day accepts year 0, so the year is checked here; ok() rejects month 13 or
    // 2025-02-29.
    if (parts[0] < 1 || !day.ok()) {
        return std::nullopt;
    }
    return day;
}

} // namespace tolvik::reg
