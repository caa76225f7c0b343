/*
 * Computes the front-desk checks of a decoded licence against a reference date: the identification
 * number's check digit, the YYMM expiry and the completed age. CheckLicense only bundles the three
 * checks; each reads one field and reports an unusable field as its own value rather than failing.
 */
#include "cardreader/LicenseChecks.h"

#include "cardreader/DecimalDigits.h"

namespace tolvik {

namespace {

int DigitValue(char16_t c) {
    return c - u'0';
}

// Year and month as one number that orders them.
int MonthIndex(int year, int month) {
    return year * 12 + (month - 1);
}

} // namespace

std::optional<int> CidCheckDigit(std::u16string_view cid) {
    constexpr std::size_t Weighted = 12;
    if (cid.size() < Weighted) {
        return std::nullopt;
    }
    int sum = 0;
    for (std::size_t i = 0; i < Weighted; ++i) {
        if (!IsDecimalDigit(cid[i])) {
            return std::nullopt;
        }
        // Weights run from 13 for the first character down to 2 for the twelfth.
        sum += static_cast<int>(13 - i) * DigitValue(cid[i]);
    }
    // A sum leaving remainder 1 gives (11 - 1) % 10 = 0; remainder 0 gives 11 % 10 = 1, so the
    // digit is always 0 to 9.
    return (11 - sum % 11) % 10;
}

TCidCheck CheckCid(std::u16string_view cid) {
    // The 13th character is tested here because CidCheckDigit only looks at the first twelve.
    if (cid.size() != 13 || !IsDecimalDigit(cid[12])) {
        return TCidCheck::NotThirteenDigits;
    }
    const std::optional<int> expected = CidCheckDigit(cid);
    if (!expected) {
        return TCidCheck::NotThirteenDigits;
    }
    return *expected == DigitValue(cid[12]) ? TCidCheck::Valid : TCidCheck::WrongCheckDigit;
}

TExpiryCheck CheckExpiry(std::u16string_view expireDate, const TDate& today) {
    if (expireDate.size() != 4) {
        return TExpiryCheck::Unknown;
    }
    const std::optional<std::uint32_t> yy = DecimalValue(expireDate.substr(0, 2));
    const std::optional<std::uint32_t> mm = DecimalValue(expireDate.substr(2));
    if (!yy || !mm) {
        return TExpiryCheck::Unknown;
    }
    // Two-digit years are read only as 2000 to 2099.
    const int year = 2000 + int(*yy);
    const int month = int(*mm);
    if (month < 1 || month > 12) {
        return TExpiryCheck::Unknown;
    }
    // The licence holds to the end of its month, so whole months are compared: "2603" gives 2026 *
    // 12 + 2.
    const int expiry = MonthIndex(year, month);
    const int current = MonthIndex(today.Year, today.Month);
    if (current < expiry) {
        return TExpiryCheck::Valid;
    }
    return current == expiry ? TExpiryCheck::ExpiresThisMonth : TExpiryCheck::Expired;
}

std::optional<int> AgeInYears(const TDate& birthDate, const TDate& today) {
    if (birthDate == MissingDate) {
        return std::nullopt;
    }
    int birthdayMonth = birthDate.Month;
    int birthdayDay = birthDate.Day;
    // In a non-leap year February never reaches day 29, so the birthday moves to 1 March and is
    // still reached.
    if (birthdayMonth == 2 && birthdayDay == 29 && !IsLeapYear(today.Year)) {
        birthdayMonth = 3;
        birthdayDay = 1;
    }
    const bool birthdayPassed =
        today.Month > birthdayMonth || (today.Month == birthdayMonth && today.Day >= birthdayDay);
    // Born in month 5 on day 10, today month 5 day 9: the birthday has not passed, so one year
    // fewer.
    const int age = today.Year - birthDate.Year - (birthdayPassed ? 0 : 1);
    // A birth year after today's year makes the age negative, which is reported as none.
    if (age < 0) {
        return std::nullopt;
    }
    return age;
}

TLicenseChecks CheckLicense(const TDrivingLicenseInfo& info, const TDate& today) {
    return TLicenseChecks{CheckCid(info.CID), CheckExpiry(info.EXPIRE_DATE, today),
                          AgeInYears(info.BIRTHDATE, today)};
}

} // namespace tolvik
