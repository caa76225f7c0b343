#pragma once

#include "cardreader/DrivingLicenseInfo.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tolvik::reg {

// Once per visit: a licence recorded at this desk is not recorded again while the same
// decoded licence (every field compared, in memory) comes back within the window (60 s) of
// its last recording, on a steady clock, which no change of the wall clock moves. Only
// recordings count: a swipe that was not recorded leaves the gate as it was.
class VisitGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds DefaultWindow{60};

    explicit VisitGate(
        Clock clock = [] { return std::chrono::steady_clock::now(); },
        std::chrono::seconds window = DefaultWindow);

    // The row that recorded this licence within the window, if any.
    std::optional<std::int64_t> RecentRow(const TDrivingLicenseInfo& licence) const;
    // The licence was recorded now, as row.
    void Remember(const TDrivingLicenseInfo& licence, std::int64_t row);

private:
    struct Recording {
        TDrivingLicenseInfo licence;
        std::chrono::steady_clock::time_point at;
        std::int64_t row;
    };

    Clock FClock;
    std::chrono::seconds FWindow;
    std::vector<Recording> FRecent; // oldest first, those within the window
};

} // namespace tolvik::reg
