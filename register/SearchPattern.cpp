/*
 * Turns a user's search text into query operands that match it literally: a LIKE pattern whose
 * wildcards are escaped, and a quoted full-text phrase. It also counts UTF-8 characters to decide
 * whether the trigram index can serve the search.
 */
#include "register/SearchPattern.h"

namespace tolvik::reg {

std::string LikeContaining(std::string_view text) {
    std::string pattern = "%";
    for (const char c : text) {
        // Example: 50% becomes %50\%%.
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

std::string MatchPhrase(std::string_view text) {
    std::string phrase = "\"";
    for (const char c : text) {
        if (c == '"') {
            phrase += '"';
        }
        phrase += c;
    }
    phrase += '"';
    return phrase;
}

bool IndexCanFind(std::string_view text) {
    int characters = 0;
    for (const char c : text) {
        // Every byte but a continuation byte starts a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return characters >= 3;
}

} // namespace tolvik::reg
