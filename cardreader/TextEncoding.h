#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvik {

constexpr char32_t ReplacementCharacter = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The code point of a high and a low surrogate.
constexpr char32_t SurrogatePairToCodePoint(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// Whether text holds half of a surrogate pair without its other half, which UTF-8 cannot
// hold.
bool HasLoneSurrogate(std::u16string_view text);

// What UTF-8 writes in the place of half of a surrogate pair without its other half.
enum class LoneSurrogateAs {
    ReplacementCharacter, // U+FFFD
    QuestionMark,         // '?', as the decoder's summaries have always written it
};

// UTF-16 to UTF-8 into out, which has room for 3 bytes per code unit; gives the number of
// bytes written.
std::size_t WriteUtf8(char* out, std::u16string_view text,
                      LoneSurrogateAs lone = LoneSurrogateAs::ReplacementCharacter);

// UTF-16 to UTF-8, appended to out; an unpaired surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16 into out, which has room for one code unit per byte; gives the number of
// code units written. A byte order mark at the start is dropped. Bytes that are no UTF-8
// become U+FFFD: a lead byte whose sequence is invalid (overlong, a surrogate, past
// U+10FFFF, a continuation missing) one U+FFFD and decoding goes on at the next byte; a
// sequence cut short by the end of text one U+FFFD per byte. These are the replacements the
// decoder has always made (Qt's stateless decoder's), so that lines keep their characters.
std::size_t WriteUtf16(char16_t* out, std::string_view utf8);

// UTF-8 to UTF-16 as WriteUtf16 does, into text's storage (kept).
void AssignUtf16(std::u16string& text, std::string_view utf8);

} // namespace tolvik
