#include "register/RegisterClock.h"

#include <ctime>

namespace tolvik::reg {

namespace {

// The local calendar time of t.
std::tm LocalTime(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

// The seconds since the epoch of a calendar time read as UTC.
std::int64_t AsUtc(const std::tm& time) {
    using namespace std::chrono;
    const sys_days day =
        year(time.tm_year + 1900) / month(unsigned(time.tm_mon + 1)) / unsigned(time.tm_mday);
    return std::int64_t(day.time_since_epoch().count()) * 86400 + time.tm_hour * 3600 +
           time.tm_min * 60 + time.tm_sec;
}

} // namespace

std::int64_t SystemRegisterClock::Now() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int SystemRegisterClock::OffsetAt(std::int64_t time) const {
    return int(AsUtc(LocalTime(std::time_t(time))) - time);
}

std::int64_t SystemRegisterClock::StartOfDay(std::chrono::year_month_day day) const {
    std::tm local{};
    local.tm_year = int(day.year()) - 1900;
    local.tm_mon = int(unsigned(day.month())) - 1;
    local.tm_mday = int(unsigned(day.day()));
    local.tm_isdst = -1; // the zone's own rule for that day
    return std::int64_t(std::mktime(&local));
}

} // namespace tolvik::reg
