/*
 * Converts text between UTF-16 and UTF-8 by hand. WriteUtf8 and WriteUtf16 write into a buffer the
 * caller has sized and return how much they wrote. AppendUtf8, ToUtf8 and AssignUtf16 first grow a
 * string to the worst-case size, write into it, then shrink it to the count returned. PutCodePoint
 * encodes one code point, and DecodeSequence checks and decodes one multi-byte sequence, whose
 * result tells WriteUtf16 how many U+FFFD to write. Surrogate pairs are joined on the way to UTF-8
 * and split again on the way back.
 */
#include "cardreader/TextEncoding.h"

namespace tolvik {

namespace {

// Writes one to four bytes, for example U+00E9 as 0xC3 0xA9. Callers pass only a non-surrogate BMP
// unit (at most three bytes) or a paired code point (four bytes from two units), so the output
// stays within three bytes per code unit.
char* PutCodePoint(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The sequence that begins with lead at c: its code point and length, 0 for an invalid one,
// -1 for one cut short by end.
int DecodeSequence(const unsigned char* c, const unsigned char* end, char32_t& cp) {
    const unsigned char lead = *c;
    int length = 0;
    char32_t least = 0;
    // 0x80 to 0xBF are continuation bytes; 0xC0 and 0xC1 could only encode values below 0x80.
    if (lead <= 0xC1) {
        return 0; // a continuation byte, or the lead of an overlong two-byte form
    }
    if (lead < 0xE0) {
        length = 2;
        least = 0x80;
        cp = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        least = 0x800;
        cp = lead & 0x0F;
    } else if (lead < 0xF5) {
        length = 4;
        least = 0x10000;
        cp = lead & 0x07;
    } else {
        // Leads from 0xF5 upward would start values past U+10FFFF or are not lead bytes at all.
        return 0;
    }
    // The number of bytes that follow the lead before the end of the text.
    const std::ptrdiff_t available = end - c - 1;
    if (available < length - 1) {
        // Cut short, unless a byte there already is no continuation.
        for (std::ptrdiff_t i = 1; i <= available && i <= 2; ++i) {
            if (!IsContinuation(c[i])) {
                return 0;
            }
        }
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(c[i])) {
            return 0;
        }
        cp = cp << 6 | (c[i] & 0x3F);
    }
    // Rejects overlong forms such as E0 80 80 (0 < 0x800), surrogates such as ED A0 80 (U+D800),
    // and values past the range such as F4 90 80 80 (0x110000).
    if (cp < least || IsSurrogate(cp) || cp > 0x10FFFF) {
        return 0;
    }
    return length;
}

} // namespace

bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one is skipped as one pair; a low surrogate with no
        // high one before it falls through to the next branch as lone.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsSurrogate(c)) {
            return true;
        }
    }
    return false;
}

std::size_t WriteUtf8(char* out, std::u16string_view text, LoneSurrogateAs lone) {
    char* const begin = out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c); // most texts are ASCII
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out = PutCodePoint(out, SurrogatePairToCodePoint(c, text[i + 1]));
            ++i;
        } else if (IsSurrogate(c)) {
            // Both replacements fit the three bytes allowed per code unit: '?' takes one and
            // U+FFFD takes three.
            if (lone == LoneSurrogateAs::QuestionMark) {
                *out++ = '?';
            } else {
                out = PutCodePoint(out, ReplacementCharacter);
            }
        } else {
            out = PutCodePoint(out, c);
        }
    }
    return static_cast<std::size_t>(out - begin);
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    const std::size_t old = out.size();
    // Three bytes per unit is the worst case: a BMP unit from U+0800 up needs three bytes, and a
    // pair needs four bytes for its two units.
    out.resize(old + 3 * text.size());
    out.resize(old + WriteUtf8(out.data() + old, text));
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::size_t WriteUtf16(char16_t* out, std::string_view utf8) {
    char16_t* const begin = out;
    const auto* c = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = c + utf8.size();
    // The byte order mark is dropped only at the very start; one later in the text is decoded as
    // U+FEFF.
    if (utf8.size() >= 3 && c[0] == 0xEF && c[1] == 0xBB && c[2] == 0xBF) {
        c += 3;
    }
    while (c != end) {
        if (*c < 0x80) {
            *out++ = *c++;
            continue;
        }
        char32_t cp = 0;
        const int length = DecodeSequence(c, end, cp);
        // -1 means the end cut the sequence short, and each remaining byte becomes one U+FFFD, so
        // "E2 82" at the end gives two.
        if (length < 0) {
            // Cut short by the end: each of its bytes.
            while (c != end) {
                *out++ = char16_t(ReplacementCharacter);
                ++c;
            }
            break;
        }
        if (length == 0) {
            *out++ = char16_t(ReplacementCharacter);
            ++c;
        } else if (cp < 0x10000) {
            *out++ = char16_t(cp);
            c += length;
        } else {
            *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            c += length;
        }
    }
    return static_cast<std::size_t>(out - begin);
}

void AssignUtf16(std::u16string& text, std::string_view utf8) {
    // One unit per byte is the most that can be written: sequences of one to three bytes give one
    // unit, four bytes give two, and each replacement takes one unit per byte or fewer.
    text.resize(utf8.size());
    text.resize(WriteUtf16(text.data(), utf8));
}

} // namespace tolvik
