#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tolvik::reg {

// Which rows: read on the days from..to in the desk's time zone (both included; either end
// open when absent), and holding the search text (UTF-8) in the name, the licence number or
// the identification number as kept. The text is text: '%', '_' and '\' match themselves.
struct RegisterFilter {
    std::optional<std::chrono::year_month_day> from, to;
    std::string search;

    bool HasDates() const { return from || to; }
    bool HasSearch() const { return !search.empty(); }
};

} // namespace tolvik::reg
