#pragma once

// The system's upper-case forms of characters beyond ASCII, behind the case-blind matching
// of TextUtils.cpp. One implementation a platform: SystemUpperCaseLocale.cpp (the C.UTF-8
// locale's wide-character tables) and SystemUpperCaseWindows.cpp (the Windows NLS tables).

#include <array>

namespace tolvik::detail {

// One upper-case form for every UTF-16 code unit, indexed by the code unit.
using UpperCaseTable = std::array<char16_t, 0x10000>;

// Writes into table, for every code unit from U+0080 on that is not a surrogate, the
// system's upper-case form of it where that is one code unit, and leaves the other entries.
// Where the system has no such tables it changes nothing.
void AddSystemUpperCases(UpperCaseTable& table);

} // namespace tolvik::detail
