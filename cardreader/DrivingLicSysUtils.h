#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// The display text of a sex, licence-class, province or country code: empty for an empty
// code, the code's resource text for an exact match, otherwise "ERROR".
std::u16string LicenseCodeToText(std::u16string_view code);

// The same text as a view, valid until the code's resource is replaced.
std::u16string_view LicenseCodeTextView(std::u16string_view code);

} // namespace tolvik
