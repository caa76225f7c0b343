/*
 * Keeps the desk's recent recordings in memory. RecentRow looks for one of the same licence still
 * inside the window. Remember adds a recording after dropping the expired ones and that licence's
 * earlier one, so each licence appears at most once.
 */
#include "register/VisitGate.h"

#include <algorithm>
#include <utility>

namespace tolvik::reg {

VisitGate::VisitGate(Clock clock, std::chrono::seconds window)
    : FClock(std::move(clock)), FWindow(window) {}

std::optional<std::int64_t> VisitGate::RecentRow(const TDrivingLicenseInfo& licence) const {
    const auto now = FClock();
    for (auto it = FRecent.rbegin(); it != FRecent.rend(); ++it) {
        // A recording exactly one window old no longer counts.
        if (now - it->at < FWindow && it->licence == licence) {
            return it->row;
        }
    }
    return std::nullopt;
}

void VisitGate::Remember(const TDrivingLicenseInfo& licence, std::int64_t row) {
    const auto now = FClock();
    // The recordings past the window, and an earlier one of this licence, go.
    std::erase_if(FRecent, [&](const Recording& recording) {
        return now - recording.at >= FWindow || recording.licence == licence;
    });
    FRecent.push_back({licence, now, row});
}

} // namespace tolvik::reg
