#pragma once

#include "cardreader/DrivingLicenseInfo.h"
#include "cardreader/LicenseChecks.h"
#include "records/LicenseCsvWriter.h"

namespace tolvik {

// The CSV row of a decoded licence: the values of its JSON object as texts (the birth date
// as YYYY-MM-DD or empty; with checks, the age in digits or empty, "valid"/"invalid", and
// the expiry's check or empty). Holds the texts it makes itself, so one row at a time.
class LicenseCsvRowTexts {
public:
    // The row views info's texts: both must outlive its writing.
    const LicenseCsvRow& Of(const TDrivingLicenseInfo& info, const TLicenseChecks* checks);

private:
    LicenseCsvRow FRow;
    char16_t FBirthDate[16] = {};
    char16_t FAge[16] = {};
};

} // namespace tolvik
