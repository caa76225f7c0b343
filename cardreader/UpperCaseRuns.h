#pragma once

// The upper-case forms of characters beyond ASCII behind the case-blind matching of
// TextUtils.cpp: one table in standard C++, generated from the C.UTF-8 locale of Debian 12
// (cardreader/tools/MakeUpperCaseTable.cpp), so that every platform folds alike.

#include <cstdint>
#include <span>

namespace tolvik::detail {

// Count code units, Stride (1 or 2) apart from First on, whose upper-case forms are each
// the code unit plus Delta.
struct UpperCaseRun {
    char16_t First;
    std::uint16_t Count;
    std::uint8_t Stride;
    std::int32_t Delta;
};

// Every code unit from U+0080 on, surrogates excluded, whose upper-case form is one other
// code unit, in runs ascending by First; no code unit is in two runs. The rest are their own
// upper-case forms.
std::span<const UpperCaseRun> UpperCaseRuns();

} // namespace tolvik::detail
