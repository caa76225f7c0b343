/*
 * Renders keyboard devices as tab-separated lines and escapes what a device says of itself:
 * SequenceLength checks each UTF-8 sequence, so EscapedForScript copies well-formed characters
 * whole and writes unsafe or stray bytes as \xHH, while the terminal form goes to
 * VisibleControlsUtf8.
 */
#include "readerdevice/ReaderList.h"

#include "records/VisibleControls.h"

namespace tolvik::readerdevice {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[at], 0 for a byte that starts none:
// no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the second byte's range
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Lead 0xE0 needs a second byte from 0xA0, which rules out overlong three-byte forms; 0xED
        // stops at 0x9F, which rules out surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise 0xF0 starts at 0x90 against overlong four-byte forms, and 0xF4 stops at 0x8F so
        // nothing passes U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is checked before any byte after the lead is read, so a sequence cut off at the
    // text's end gives 0 instead of reading past it.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
}

std::string Field(std::string_view text, ReaderListForm form) {
    return form == ReaderListForm::Terminal ? VisibleControlsUtf8(text) : EscapedForScript(text);
}

} // namespace

std::string EscapedForScript(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = SequenceLength(text, at);
        // A C2 lead with a second byte up to 0x9F is a C1 character, escaped byte by byte like the
        // controls.
        const bool c1 =
            lead == 0xC2 && length == 2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (length == 0 || lead < 0x20 || lead == 0x7F || lead == '\\' || c1) {
            // A C1 character's two bytes, a stray byte alone.
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
                AppendEscaped(out, static_cast<unsigned char>(text[at + i]));
            }
        } else {
            out.append(text.substr(at, length));
        }
        // A stray byte advances by one so the next byte is tried as a new lead: for 0xFF 0x41, the
        // 0xFF is escaped and the 0x41 is copied as A.
        at += length == 0 ? 1 : length;
    }
    return out;
}

std::string FormatReaderList(const std::vector<InputDevice>& devices, ReaderListForm form) {
    std::string list;
    for (const InputDevice& device : devices) {
        if (!device.keyboard) {
            continue;
        }
        list += device.node + '\t' + FormatUsbId(device.id) + '\t' +
                (device.byIdLink.empty() ? std::string("-") : Field(device.byIdLink, form)) + '\t' +
                (device.readable ? "readable" : "no access") + '\t' + Field(device.name, form) +
                '\n';
    }
    return list;
}

} // namespace tolvik::readerdevice
