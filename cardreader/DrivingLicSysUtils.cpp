#include "DrivingLicSysUtils.h"

#include "DrivingLicResourceStr.h"

#include <algorithm>
#include <vector>

namespace tolvik {

namespace {

constexpr std::u16string_view SError = u"ERROR";

// The code table ordered by code, for a binary search.
const std::vector<TLicenseCode>& SortedCodes() {
    static const std::vector<TLicenseCode> sorted = [] {
        const auto codes = LicenseCodes();
        std::vector<TLicenseCode> v(codes.begin(), codes.end());
        std::sort(v.begin(), v.end(),
                  [](const TLicenseCode& a, const TLicenseCode& b) { return a.Code < b.Code; });
        return v;
    }();
    return sorted;
}

} // namespace

std::u16string_view LicenseCodeTextView(std::u16string_view code) {
    if (code.empty()) {
        return {};
    }
    const auto& codes = SortedCodes();
    const auto it = std::lower_bound(
        codes.begin(), codes.end(), code,
        [](const TLicenseCode& entry, std::u16string_view key) { return entry.Code < key; });
    if (it != codes.end() && it->Code == code) {
        return LoadResString(*it->Resource);
    }
    return SError;
}

std::u16string LicenseCodeToText(std::u16string_view code) {
    return std::u16string(LicenseCodeTextView(code));
}

} // namespace tolvik
