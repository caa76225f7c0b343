#include "regional/DateSeparatorPattern.h"

namespace tolvik {

std::u16string DateSeparatorFromPattern(std::u16string_view pattern, bool (*isLetter)(char16_t)) {
    std::size_t i = 0;
    // Past the first field (a run of pattern letters).
    while (i < pattern.size() && !isLetter(pattern[i])) {
        ++i;
    }
    while (i < pattern.size() && isLetter(pattern[i])) {
        ++i;
    }
    // Up to the next field; quoted text is literal, and '' stands for one quote.
    std::u16string separator;
    bool quoted = false;
    for (; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                separator += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && isLetter(c)) {
            break;
        } else {
            separator += c;
        }
    }
    return separator.empty() ? std::u16string(u"/") : separator;
}

} // namespace tolvik
