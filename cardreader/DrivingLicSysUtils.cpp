#include "cardreader/DrivingLicSysUtils.h"

#include "cardreader/DrivingLicResourceStr.h"
#include "cardreader/LicenseCodeTable.h"

#include <algorithm>

namespace tolvik {

namespace {

constexpr std::u16string_view SError = u"ERROR";

} // namespace

std::u16string_view LicenseCodeTextView(std::u16string_view code) {
    if (code.empty()) {
        return {};
    }
    const std::uint32_t key = LicenseCodeKey(code);
    const auto it = std::lower_bound(
        LicenseCodeSlots.begin(), LicenseCodeSlots.end(), key,
        [](const TLicenseCodeSlot& slot, std::uint32_t k) { return slot.Key < k; });
    if (key == 0 || it == LicenseCodeSlots.end() || it->Key != key) {
        return SError;
    }
    return LoadResString(*LicenseCodes()[it->Index].Resource);
}

std::u16string LicenseCodeToText(std::u16string_view code) {
    return std::u16string(LicenseCodeTextView(code));
}

} // namespace tolvik
