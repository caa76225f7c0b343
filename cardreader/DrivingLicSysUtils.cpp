/*
 * Turns a licence code into its display text by finding its table index with FindLicenseCode and
 * reading the current resource text at that index.
 */
#include "cardreader/DrivingLicSysUtils.h"

#include "cardreader/DrivingLicResourceStr.h"
#include "cardreader/LicenseCodeTable.h"

namespace tolvik {

namespace {

constexpr std::u16string_view SError = u"ERROR";

} // namespace

std::u16string_view LicenseCodeTextView(std::u16string_view code) {
    if (code.empty()) {
        return {};
    }
    // An exact match only: "01" does not find "1".
    const int index = FindLicenseCode(code);
    return index < 0 ? SError : std::u16string_view(LoadResString(*LicenseCodes()[index].Resource));
}

std::u16string LicenseCodeToText(std::u16string_view code) {
    return std::u16string(LicenseCodeTextView(code));
}

} // namespace tolvik
