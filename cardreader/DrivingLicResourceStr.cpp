/*
 * Keeps one replaceable text per licence code, in LicenseCodeTable order. It also builds the code
 * list that points into those texts, so a replaced text shows up in every lookup without
 * rebuilding anything.
 */
#include "cardreader/DrivingLicResourceStr.h"

#include "cardreader/LicenseCodeTable.h"

#include <algorithm>
#include <array>

namespace tolvik {

namespace {

using TResources = std::array<TResourceString, std::size(LicenseCodeTable)>;

// Held in a function so that the texts exist before any other start-up code asks for them.
TResources& Resources() {
    static TResources resources = [] {
        // Each Text starts as a copy of its default, so ResetResStrings can restore it.
        TResources r;
        for (std::size_t i = 0; i < r.size(); ++i) {
            const TLicenseCodeEntry& entry = LicenseCodeTable[i];
            r[i] = TResourceString{entry.Name, entry.Text, entry.Text};
        }
        return r;
    }();
    return resources;
}

} // namespace

TResourceString* FindResString(std::string_view name) {
    // A linear search by name; names are unique per the table's own assertions, so the first match
    // is the only one.
    const auto it = std::find_if(Resources().begin(), Resources().end(),
                                 [name](const TResourceString& r) { return name == r.Name; });
    return it == Resources().end() ? nullptr : &*it;
}

bool ReplaceResString(std::string_view name, std::u16string text) {
    TResourceString* resource = FindResString(name);
    if (resource == nullptr) {
        return false;
    }
    // Through the pointers in LicenseCodes, this text is what LicenseCodeTextView returns from now
    // on.
    resource->Text = std::move(text);
    return true;
}

void ResetResStrings() {
    for (TResourceString& resource : Resources()) {
        resource.Text = resource.DefaultText;
    }
}

std::span<const TLicenseCode> LicenseCodes() {
    // Built on first call; Resources() is created first if needed, and its entries never move, so
    // the stored pointers stay valid.
    static const std::array<TLicenseCode, std::size(LicenseCodeTable)> codes = [] {
        std::array<TLicenseCode, std::size(LicenseCodeTable)> c{};
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Index i here matches both the table and the index that FindLicenseCode returns.
            c[i] = TLicenseCode{LicenseCodeTable[i].Code, &Resources()[i]};
        }
        return c;
    }();
    return codes;
}

} // namespace tolvik
