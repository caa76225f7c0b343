#pragma once

#include "cardreader/LicenseChecks.h"

#include <string>
#include <string_view>

namespace tolvik {

// The texts of the licence checks, Thai then English as the window's labels have them. Both
// programs show them: the window in its status bar and on the boxes, the decoder in its
// summary.
inline constexpr std::u16string_view SCidValid =
    u"เลขประจำตัวประชาชนถูกต้อง, Identification Number checked";
inline constexpr std::u16string_view SCidInvalid =
    u"เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number";
inline constexpr std::u16string_view SExpiryValid = u"ใบอนุญาตยังไม่หมดอายุ, Licence valid";
inline constexpr std::u16string_view SExpiresThisMonth =
    u"ใบอนุญาตหมดอายุเดือนนี้, Licence expires this month";
inline constexpr std::u16string_view SExpired = u"ใบอนุญาตหมดอายุ, Licence expired";
// Both %d stand for the age in years.
inline constexpr std::u16string_view SAge = u"อายุ %d ปี, Age %d";
// Joins the texts of the checks in one line.
inline constexpr std::u16string_view SChecksJoiner = u" · ";

// Valid, or invalid for either reason.
std::u16string_view CidCheckText(TCidCheck check);
// Empty when unknown.
std::u16string_view ExpiryCheckText(TExpiryCheck check);
// Empty when unknown.
std::u16string AgeText(std::optional<int> age);

// Age, expiry and identification number, the empty texts left out, joined by " · ".
std::u16string LicenseChecksText(const TLicenseChecks& checks);

} // namespace tolvik
