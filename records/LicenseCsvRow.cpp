/*
 * Fills one LicenseCsvRow from a decoded licence and its optional checks. Text fields view info's
 * strings directly. The birth date and age are built backwards into the object's own fixed
 * buffers, so a returned row stays valid only until the next call to Of.
 */
#include "records/LicenseCsvRow.h"

#include "cardreader/DecimalDigits.h"

#include <iterator>

namespace tolvik {

namespace {

std::u16string_view ExpiryCheckName(TExpiryCheck check) {
    switch (check) {
    case TExpiryCheck::Valid:
        return u"valid";
    case TExpiryCheck::ExpiresThisMonth:
        return u"expires_this_month";
    case TExpiryCheck::Expired:
        return u"expired";
    case TExpiryCheck::Unknown:
        break;
    }
    // Unknown gives an empty view, which the CSV writes as an empty field.
    return {};
}

} // namespace

const LicenseCsvRow& LicenseCsvRowTexts::Of(const TDrivingLicenseInfo& info,
                                            const TLicenseChecks* checks) {
    FRow.drivingNo = info.DRIVING_NO;
    FRow.drivingType = info.DRIVING_TYPE;
    FRow.cid = info.CID;
    FRow.ownerName = info.OWNERNAME;
    FRow.sex = info.SEX;
    // Cleared on every call, so a licence without a date does not keep the previous licence's
    // date.
    FRow.birthDate = {};
    if (info.BIRTHDATE != MissingDate) {
        // The reader's dates are valid (years 1 to 9999) or the missing date.
        char16_t* const end = std::end(FBirthDate);
        // Digits are written right to left from the buffer's end: day 5, month 3, year 1990 gives
        // "1990-03-05", 10 of the 16 characters.
        char16_t* begin = WriteDigitsBefore(end, unsigned(info.BIRTHDATE.Day), 2);
        *--begin = u'-';
        begin = WriteDigitsBefore(begin, unsigned(info.BIRTHDATE.Month), 2);
        *--begin = u'-';
        begin = WriteDigitsBefore(begin, unsigned(info.BIRTHDATE.Year), 4);
        FRow.birthDate = std::u16string_view(begin, std::size_t(end - begin));
    }
    FRow.expireDate = info.EXPIRE_DATE;
    FRow.issueBy = info.ISSUE_BY;
    FRow.country = info.COUNTRY;
    // Cleared on every call, so a row without checks carries no earlier licence's values.
    FRow.age = FRow.cidCheck = FRow.expiryCheck = {};
    if (checks != nullptr) {
        if (checks->Age) {
            const int age = *checks->Age;
            char16_t* const end = std::end(FAge);
            // At least one digit is written, so age 0 gives "0"; a negative age gets its minus
            // sign in front, so -2 gives "-2".
            char16_t* begin = WriteDigitsBefore(end, unsigned(age < 0 ? -age : age), 1);
            if (age < 0) {
                *--begin = u'-';
            }
            FRow.age = std::u16string_view(begin, std::size_t(end - begin));
        }
        // Any Cid result other than Valid is written as "invalid".
        FRow.cidCheck = checks->Cid == TCidCheck::Valid ? u"valid" : u"invalid";
        FRow.expiryCheck = ExpiryCheckName(checks->Expiry);
    }
    return FRow;
}

} // namespace tolvik
