#pragma once

#include "cardreader/Date.h"

#include <string>

namespace tolvik {

// One decoded driving licence.
struct TDrivingLicenseInfo {
    std::u16string CID;          // citizen identification number, 13 characters
    std::u16string SEX;          // display text of the sex code
    TDate BIRTHDATE;             // MissingDate when absent
    std::u16string OWNERNAME;    // name parts joined by single spaces
    std::u16string DRIVING_TYPE; // display text of the licence-class code
    std::u16string DRIVING_NO;   // licence number, 8 characters
    std::u16string EXPIRE_DATE;  // YYMM as on the stripe
    std::u16string ISSUE_BY;     // display text of the registering-province code
    std::u16string COUNTRY;      // display text of the issuer code

    friend bool operator==(const TDrivingLicenseInfo&, const TDrivingLicenseInfo&) = default;
};

} // namespace tolvik
