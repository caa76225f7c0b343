#include "tools/DecoderJsonString.h"

#include "cardreader/TextEncoding.h"

namespace tolvik {

namespace {

char HexDigit(unsigned value) {
    return "0123456789abcdef"[value & 0xF];
}

void PutEscape(OutputBuffer& out, char16_t c) {
    const char escape[] = {'\\',
                           'u',
                           HexDigit(unsigned(c) >> 12),
                           HexDigit(unsigned(c) >> 8),
                           HexDigit(unsigned(c) >> 4),
                           HexDigit(c)};
    AppendBytes(out, std::string_view(escape, sizeof escape));
}

} // namespace

void AppendDecoderJsonString(OutputBuffer& out, std::u16string_view text) {
    out.Put('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x80) {
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                // Reserves the largest possible size, then gives back whatever WriteUtf8 did not
                // use.
                char* const at = out.Push(4);
                out.Pop(4 - WriteUtf8(at, text.substr(i, 2)));
                ++i;
            } else if (IsSurrogate(c)) {
                PutEscape(out, c);
            } else {
                // A single character takes two or three bytes: U+00E9 writes 2, so 1 is popped;
                // U+0E01 writes 3, so none is.
                char* const at = out.Push(3);
                out.Pop(3 - WriteUtf8(at, text.substr(i, 1)));
            }
            continue;
        }
        switch (c) {
        case u'"':
            AppendBytes(out, "\\\"");
            break;
        case u'\\':
            AppendBytes(out, "\\\\");
            break;
        case u'\b':
            AppendBytes(out, "\\b");
            break;
        case u'\f':
            AppendBytes(out, "\\f");
            break;
        case u'\n':
            AppendBytes(out, "\\n");
            break;
        case u'\r':
            AppendBytes(out, "\\r");
            break;
        case u'\t':
            AppendBytes(out, "\\t");
            break;
        default:
            if (c < 0x20) {
                PutEscape(out, c);
            } else {
                // Only characters 0x20 to 0x7F reach this line, and each fits in one byte.
                out.Put(static_cast<char>(c));
            }
        }
    }
    out.Put('"');
}

} // namespace tolvik
