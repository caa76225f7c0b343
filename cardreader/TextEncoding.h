#pragma once

#include <string>
#include <string_view>

namespace tolvik {

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether text holds half of a surrogate pair without its other half, which UTF-8 cannot
// hold.
bool HasLoneSurrogate(std::u16string_view text);

// UTF-16 to UTF-8, appended to out; an unpaired surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

} // namespace tolvik
