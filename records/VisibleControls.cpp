/*
 * Rewrites the C0, DEL and C1 control characters of UTF-16 or UTF-8 text in caret and M- notation
 * and leaves every other character as it is.
 */
#include "records/VisibleControls.h"

#include "cardreader/TextEncoding.h"

namespace tolvik {

namespace {

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

bool HasControlCharacters(std::u16string_view text) {
    for (const char16_t c : text) {
        if (IsControl(c)) {
            return true;
        }
    }
    return false;
}

void AppendVisibleControls(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (!IsControl(c)) {
            out += c;
            continue;
        }
        // A C1 character drops by 0x80 to its C0 counterpart after "M-", so U+009B becomes 0x1B
        // and is written "M-^[".
        if (c >= 0x80) {
            out += u"M-";
            c = static_cast<char16_t>(c - 0x80);
        }
        // ^@ to ^_ for 0x00 to 0x1F, ^? for 0x7F: the character 0x40 above, or below.
        out += u'^';
        out += static_cast<char16_t>(c ^ 0x40);
    }
}

std::string VisibleControlsUtf8(std::string_view utf8) {
    std::u16string text;
    AssignUtf16(text, utf8);
    // Text without control characters is converted back without building a second buffer.
    if (HasControlCharacters(text)) {
        std::u16string visible;
        AppendVisibleControls(visible, text);
        text.swap(visible);
    }
    return ToUtf8(text);
}

} // namespace tolvik
