#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// The text that separates day, month and year in a short date pattern, e.g. "/" for
// "d/M/yy" or ". " for "y. MM. dd.": what follows the first field (a run of letters) up to
// the next one, quoted text taken literally ('' stands for one quote); "/" when there is none.
// isLetter tells the pattern's letters, by code unit.
std::u16string DateSeparatorFromPattern(std::u16string_view pattern, bool (*isLetter)(char16_t));

} // namespace tolvik
