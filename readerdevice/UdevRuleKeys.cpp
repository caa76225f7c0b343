/*
 * Splits one line of a udev rule into key, operation and quoted-value triples, then decides
 * whether those keys match a given USB vendor and product. ParseUdevRuleKeys walks the line with a
 * single cursor and stops at the first text that does not form a whole key, keeping the keys
 * before it. NamesUsbId searches those keys, through Matches, for both an idVendor and an
 * idProduct equality match. Hexadecimal case is ignored, and a value of bar-separated alternatives
 * counts when any one of them matches.
 */
#include "readerdevice/UdevRuleKeys.h"

#include <algorithm>

namespace tolvik::readerdevice {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A run of these characters is collected whole as the operation, so "!=", ":=" or "+=" parse as
// keys but fail the "==" test in Matches.
bool IsOperationCharacter(char c) {
    return c == '=' || c == '!' || c == '+' || c == '-' || c == ':';
}

// ASCII-only folding, so the current locale cannot change how digits compare.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Whether a match key of that attribute holds the number (four hexadecimal digits).
bool Matches(const UdevRuleKey& key, std::string_view attribute, std::string_view number) {
    // Only equality match keys count: ATTRS{idVendor}!="0c2e" or an assignment naming the same
    // digits never names the id.
    if (key.operation != "==" || (key.key != "ATTRS{" + std::string(attribute) + "}" &&
                                  key.key != "ATTR{" + std::string(attribute) + "}")) {
        return false;
    }
    std::string_view alternatives = key.value;
    for (;;) {
        // Each pass compares the text before the next bar; when there is no bar, substr(0, npos)
        // takes the rest. For "0c2e|0C2F" and "0c2f", the first pass fails on "0c2e" and the
        // second matches "0C2F" ignoring case.
        const std::size_t bar = alternatives.find('|');
        if (EqualIgnoringCase(alternatives.substr(0, bar), number)) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        alternatives.remove_prefix(bar + 1);
    }
}

} // namespace

std::vector<UdevRuleKey> ParseUdevRuleKeys(std::string_view rule) {
    std::vector<UdevRuleKey> keys;
    std::size_t at = 0;
    const auto skip = [&](auto&& blank) {
        while (at < rule.size() && blank(rule[at])) {
            ++at;
        }
    };
    skip(IsBlank);
    // A line whose first non-blank character is '#' is a comment and yields no keys.
    if (at < rule.size() && rule[at] == '#') {
        return keys;
    }
    for (;;) {
        // Commas and blanks are skipped alike, so any mix of them separates keys.
        skip([](char c) { return IsBlank(c) || c == ','; });
        UdevRuleKey key;
        // The key, with its attribute in braces.
        while (at < rule.size() && !IsBlank(rule[at]) && !IsOperationCharacter(rule[at])) {
            // Braces are copied whole, so an attribute name inside them may hold blanks or
            // operation characters; an unclosed brace ends parsing.
            if (rule[at] == '{') {
                const std::size_t close = rule.find('}', at);
                if (close == std::string_view::npos) {
                    return keys;
                }
                key.key.append(rule.substr(at, close + 1 - at));
                at = close + 1;
            } else {
                key.key += rule[at++];
            }
        }
        skip(IsBlank);
        while (at < rule.size() && IsOperationCharacter(rule[at])) {
            key.operation += rule[at++];
        }
        skip(IsBlank);
        // This is also how a well-formed line ends: after the last value only blanks remain, so
        // the key comes out empty and the keys gathered so far are returned.
        if (key.key.empty() || key.operation.empty() || at >= rule.size() || rule[at] != '"') {
            return keys;
        }
        // The value, to the quote that no backslash escapes.
        for (++at; at < rule.size() && rule[at] != '"'; ++at) {
            // A backslash and the character after it are both kept, so an escaped quote does not
            // end the value and the escape stays as written.
            if (rule[at] == '\\' && at + 1 < rule.size()) {
                key.value += rule[at++];
            }
            key.value += rule[at];
        }
        // A value with no closing quote is dropped, not kept partly.
        if (at >= rule.size()) {
            return keys;
        }
        ++at;
        keys.push_back(std::move(key));
    }
}

bool NamesUsbId(const std::vector<UdevRuleKey>& keys, UsbId id) {
    // FormatUsbId gives "vvvv:pppp" in lower case: 0c2e:0b61 splits into "0c2e" at offset 0 and
    // "0b61" at offset 5.
    const std::string text = FormatUsbId(id);
    const auto has = [&](std::string_view attribute, std::string_view number) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const UdevRuleKey& key) { return Matches(key, attribute, number); });
    };
    return has("idVendor", std::string_view(text).substr(0, 4)) &&
           has("idProduct", std::string_view(text).substr(5, 4));
}

} // namespace tolvik::readerdevice
