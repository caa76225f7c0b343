/*
 * Fills a TLicenseView from a decoded licence: the box texts are copied by TBox index, the birth
 * date is formatted with the user's separator, and the checks are appended in the order age,
 * expiry, identification number. The first MakeLicenseView runs CheckLicense for today and hands
 * the result to the second, which does the work.
 */
#include "desk/LicenseView.h"

#include "cardreader/LicenseCheckTexts.h"
#include "cardreader/LicenseChecks.h"
#include "desk/CheckVerdicts.h"

namespace tolvik::desk {

namespace {

// An age check is added only when AgeText gives a text; its verdict and its whole text are the
// same string.
void AddAge(std::vector<TCheckView>& checks, std::optional<int> age) {
    std::u16string text = AgeText(age);
    if (!text.empty()) {
        checks.push_back({TBox::BIRTHDATE, TSeverity::Neutral, text, text});
    }
}

void AddExpiry(std::vector<TCheckView>& checks, TExpiryCheck expiry) {
    const std::u16string text(ExpiryCheckText(expiry));
    switch (expiry) {
    case TExpiryCheck::Valid:
        checks.push_back(
            {TBox::EXPIRE_DATE, TSeverity::Valid, std::u16string(SExpiryValidVerdict), text});
        break;
    case TExpiryCheck::ExpiresThisMonth:
        checks.push_back({TBox::EXPIRE_DATE, TSeverity::Caution,
                          std::u16string(SExpiresThisMonthVerdict), text});
        break;
    case TExpiryCheck::Expired:
        checks.push_back(
            {TBox::EXPIRE_DATE, TSeverity::Failure, std::u16string(SExpiredVerdict), text});
        break;
    // An unknown expiry adds no check, so the expiry box shows no verdict.
    case TExpiryCheck::Unknown:
        break;
    }
}

void AddCid(std::vector<TCheckView>& checks, TCidCheck cid) {
    // The identification number always gets a check: any result other than Valid is shown as a
    // failure.
    const bool valid = cid == TCidCheck::Valid;
    checks.push_back({TBox::CID, valid ? TSeverity::Valid : TSeverity::Failure,
                      std::u16string(valid ? SCidValidVerdict : SCidInvalidVerdict),
                      std::u16string(CidCheckText(cid))});
}

} // namespace

TLicenseView MakeLicenseView(const TDrivingLicenseInfo& license, const TDate& today,
                             std::u16string_view dateSeparator) {
    return MakeLicenseView(license, CheckLicense(license, today), dateSeparator);
}

TLicenseView MakeLicenseView(const TDrivingLicenseInfo& license, const TLicenseChecks& checks,
                             std::u16string_view dateSeparator) {
    TLicenseView view;
    // Writes by the enum's value as the index, which stays in range because TBox has exactly
    // BoxCount enumerators.
    const auto set = [&view](TBox box, const std::u16string& text) {
        view.Boxes[static_cast<std::size_t>(box)] = text;
    };
    set(TBox::DRIVING_NO, license.DRIVING_NO);
    set(TBox::DRIVING_TYPE, license.DRIVING_TYPE);
    set(TBox::CID, license.CID);
    set(TBox::OWNERNAME, license.OWNERNAME);
    set(TBox::SEX, license.SEX);
    set(TBox::BIRTHDATE, FormatDate(license.BIRTHDATE, dateSeparator));
    set(TBox::EXPIRE_DATE, license.EXPIRE_DATE);
    set(TBox::ISSUE_BY, license.ISSUE_BY);

    AddAge(view.Checks, checks.Age);
    AddExpiry(view.Checks, checks.Expiry);
    AddCid(view.Checks, checks.Cid);
    return view;
}

} // namespace tolvik::desk
