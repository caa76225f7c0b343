#pragma once

#include <chrono>
#include <cstdint>

namespace tolvik::reg {

// The desk's wall clock and time zone, as the register reads and writes times: injected, so
// that tests can set the time and the zone.
class RegisterClock {
public:
    virtual ~RegisterClock() = default;

    // Seconds since 1970-01-01T00:00:00Z.
    virtual std::int64_t Now() const = 0;
    // The desk's offset from UTC at that time, in seconds (+07:00 is 25200).
    virtual int OffsetAt(std::int64_t time) const = 0;
    // The first second of that day in the desk's time zone.
    virtual std::int64_t StartOfDay(std::chrono::year_month_day day) const = 0;
};

// The system's clock and the local time zone (the TZ environment variable on Linux, the
// system's setting on Windows).
class SystemRegisterClock final : public RegisterClock {
public:
    std::int64_t Now() const override;
    int OffsetAt(std::int64_t time) const override;
    std::int64_t StartOfDay(std::chrono::year_month_day day) const override;
};

} // namespace tolvik::reg
