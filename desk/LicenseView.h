#pragma once

#include "cardreader/Date.h"
#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/LicenseChecks.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::desk {

// The main window's eight edit boxes, in their order on screen (and in the tab order).
enum class TBox { DRIVING_NO, DRIVING_TYPE, CID, OWNERNAME, SEX, BIRTHDATE, EXPIRE_DATE, ISSUE_BY };
inline constexpr std::size_t BoxCount = 8;

// How a check's verdict is shown: the window's own text colour for what only informs (the
// age), green for a check passed, amber for a licence about to expire, red for a check failed.
enum class TSeverity { Neutral, Valid, Caution, Failure };

// One check of a licence, shown beside the box whose value it judges.
struct TCheckView {
    TBox Box;
    TSeverity Severity;
    std::u16string Verdict; // short, Thai then English, for a clerk a step away
    std::u16string Text;    // whole, for screen readers and the box's tool-tip

    friend bool operator==(const TCheckView&, const TCheckView&) = default;
};

// What the window shows of one decoded licence.
struct TLicenseView {
    std::array<std::u16string, BoxCount> Boxes; // by TBox
    // The known checks, in the order age, expiry, identification number; one the card does
    // not allow (no birth date, an expiry that is no YYMM) is left out.
    std::vector<TCheckView> Checks;

    const std::u16string& Box(TBox box) const { return Boxes[static_cast<std::size_t>(box)]; }
};

// The boxes' texts (the birth date "dd/mm/yyyy" with the separator, the missing date as
// 31/12/1899) and the licence's checks on the reference date today.
TLicenseView MakeLicenseView(const TDrivingLicenseInfo& license, const TDate& today,
                             std::u16string_view dateSeparator);
// The same with the licence's checks made already (CheckLicense), for a caller that hands
// them on too.
TLicenseView MakeLicenseView(const TDrivingLicenseInfo& license, const TLicenseChecks& checks,
                             std::u16string_view dateSeparator);

} // namespace tolvik::desk
