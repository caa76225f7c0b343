#pragma once

#include "cardreader/Date.h"
#include "cardreader/DrivingLicenseInfo.h"

#include <optional>
#include <string_view>

namespace tolvik {

// What a front desk checks on a licence before anything else.

// The citizen identification number: 13 digits, the last one a check digit.
enum class TCidCheck {
    Valid,
    WrongCheckDigit,   // 13 digits, but the 13th is not the one the first twelve call for
    NotThirteenDigits, // not 13 characters, or not all of them the digits 0-9
};

// The licence's expiry (YYMM, valid until the end of that month) against a reference date.
enum class TExpiryCheck {
    Unknown, // not four digits with a month 01-12
    Valid,
    ExpiresThisMonth,
    Expired,
};

struct TLicenseChecks {
    TCidCheck Cid = TCidCheck::NotThirteenDigits;
    TExpiryCheck Expiry = TExpiryCheck::Unknown;
    std::optional<int> Age; // completed years; none when the card holds no usable birth date

    friend bool operator==(const TLicenseChecks&, const TLicenseChecks&) = default;
};

// The check digit that the first twelve characters call for: with d1..d12 the digits,
// (11 - (13*d1 + 12*d2 + ... + 2*d12) mod 11) mod 10. None when there are fewer than twelve
// characters or one of the first twelve is not a digit 0-9.
std::optional<int> CidCheckDigit(std::u16string_view cid);

TCidCheck CheckCid(std::u16string_view cid);

// Year 2000 + YY, month MM.
TExpiryCheck CheckExpiry(std::u16string_view expireDate, const TDate& today);

// Completed years at today. A 29 February birthday falls on 1 March in other years. None for
// the missing date and for a birth date after today (such as a year counted in another era).
std::optional<int> AgeInYears(const TDate& birthDate, const TDate& today);

// The three checks of one decoded licence on the reference date today.
TLicenseChecks CheckLicense(const TDrivingLicenseInfo& info, const TDate& today);

} // namespace tolvik
