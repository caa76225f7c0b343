#include "cardreader/DrivingLicSysUtils.h"

#include "cardreader/DrivingLicResourceStr.h"

#include <algorithm>
#include <array>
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

// Codes of one to three digits (all but the country code) looked up directly: one slot per
// digit text, lengths kept apart so that "1", "01" and "001" stay different codes.
constexpr std::size_t DigitSlots = 10 + 100 + 1000;
constexpr std::size_t DigitOffset[4] = {0, 0, 10, 110};

// The slot of a code of one to three decimal digits, or DigitSlots for any other text.
std::size_t DigitSlot(std::u16string_view code) {
    if (code.empty() || code.size() > 3) {
        return DigitSlots;
    }
    std::size_t value = 0;
    for (const char16_t c : code) {
        if (c < u'0' || c > u'9') {
            return DigitSlots;
        }
        value = value * 10 + static_cast<std::size_t>(c - u'0');
    }
    return DigitOffset[code.size()] + value;
}

const std::array<const TResourceString*, DigitSlots>& DigitCodes() {
    static const std::array<const TResourceString*, DigitSlots> slots = [] {
        std::array<const TResourceString*, DigitSlots> s{};
        for (const TLicenseCode& entry : LicenseCodes()) {
            const std::size_t slot = DigitSlot(entry.Code);
            if (slot < DigitSlots) {
                s[slot] = entry.Resource;
            }
        }
        return s;
    }();
    return slots;
}

} // namespace

std::u16string_view LicenseCodeTextView(std::u16string_view code) {
    if (code.empty()) {
        return {};
    }
    if (const std::size_t slot = DigitSlot(code); slot < DigitSlots) {
        const TResourceString* resource = DigitCodes()[slot];
        return resource != nullptr ? std::u16string_view(LoadResString(*resource)) : SError;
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
