#pragma once

#include <string>

namespace tolvik::windows {

// The user's date separator from the regional settings (LOCALE_SDATE); "/" when the system
// gives none.
std::u16string RegionalDateSeparator();

} // namespace tolvik::windows
