#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// Changes the letters a-z to A-Z and nothing else.
void UpperCaseInPlace(std::u16string& text);
std::u16string UpperCase(std::u16string_view text);

// Leading and trailing characters with codes of 32 or less removed.
std::u16string_view TrimView(std::u16string_view text);
std::u16string Trim(std::u16string_view text);

// Removes every occurrence of pattern from text in one left-to-right scan: matches never
// overlap, and characters brought together by a cut are not examined again. Matching is
// blind to letter case (each character compared in its upper-case form); what remains
// keeps its own case. An empty pattern or text leaves text unchanged.
void RemoveTextInPlace(std::u16string& text, std::u16string_view pattern);

// The Unicode upper-case form of one UTF-16 code unit, as the case-blind matching uses it.
char16_t FoldCase(char16_t c);

} // namespace tolvik
