/*
 * Turns the results of the licence checks into their display texts. AgeText fills the age into
 * SAge, and LicenseChecksText joins the age, expiry and identification-number texts, leaving out
 * empty ones.
 */
#include "cardreader/LicenseCheckTexts.h"

#include "cardreader/DecimalDigits.h"

#include <iterator>

namespace tolvik {

std::u16string_view CidCheckText(TCidCheck check) {
    // Both failure kinds give the same invalid text, so the result is never empty.
    return check == TCidCheck::Valid ? SCidValid : SCidInvalid;
}

std::u16string_view ExpiryCheckText(TExpiryCheck check) {
    switch (check) {
    case TExpiryCheck::Valid:
        return SExpiryValid;
    case TExpiryCheck::ExpiresThisMonth:
        return SExpiresThisMonth;
    case TExpiryCheck::Expired:
        return SExpired;
    case TExpiryCheck::Unknown:
        break;
    }
    // Unknown expiry gives an empty view, which LicenseChecksText leaves out.
    return {};
}

std::u16string AgeText(std::optional<int> age) {
    if (!age || *age < 0) {
        return {};
    }
    char16_t digits[10];
    const char16_t* const end = std::end(digits);
    // Width 1 writes at least one digit, so age 0 gives "0"; ten places hold any unsigned value.
    const std::u16string_view number(WriteDigitsBefore(std::end(digits), unsigned(*age), 1), end);
    std::u16string text;
    std::u16string_view rest = SAge;
    // Every "%d" is replaced, so an age of 30 turns "Age %d" into "Age 30".
    for (std::size_t at = rest.find(u"%d"); at != std::u16string_view::npos;
         at = rest.find(u"%d")) {
        text.append(rest.substr(0, at)).append(number);
        rest.remove_prefix(at + 2);
    }
    text.append(rest);
    return text;
}

std::u16string LicenseChecksText(const TLicenseChecks& checks) {
    std::u16string text;
    const auto add = [&text](std::u16string_view part) {
        if (part.empty()) {
            return;
        }
        // The joiner goes only between parts, never before the first.
        if (!text.empty()) {
            text.append(SChecksJoiner);
        }
        text.append(part);
    };
    add(AgeText(checks.Age));
    add(ExpiryCheckText(checks.Expiry));
    // The identification-number text is never empty, so the result always ends with it.
    add(CidCheckText(checks.Cid));
    return text;
}

} // namespace tolvik
