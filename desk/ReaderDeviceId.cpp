/*
 * Parses and formats a reader's USB id as "VVVV:PPPP" and builds the status bar's reader notes,
 * which name the reader by that formatted id or by the text it was given as.
 */
#include "desk/ReaderDeviceId.h"

namespace tolvik::desk {

std::optional<uint16_t> ParseHex4(std::u16string_view text) {
    // Exactly four digits, so the value is at most 0xFFFF and the cast loses no bits; "0c2E" gives
    // 3072 + 32 + 14 = 3118.
    if (text.size() != 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char16_t c : text) {
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = unsigned(c - u'0');
        } else if (c >= u'a' && c <= u'f') {
            digit = unsigned(c - u'a' + 10);
        } else if (c >= u'A' && c <= u'F') {
            digit = unsigned(c - u'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return static_cast<uint16_t>(value);
}

std::optional<TReaderDeviceId> ParseReaderDeviceId(std::u16string_view text) {
    // Nine characters with the colon at index 4 leave exactly four for each half.
    if (text.size() != 9 || text[4] != u':') {
        return std::nullopt;
    }
    const std::optional<uint16_t> vendor = ParseHex4(text.substr(0, 4));
    const std::optional<uint16_t> product = ParseHex4(text.substr(5, 4));
    if (!vendor || !product) {
        return std::nullopt;
    }
    return TReaderDeviceId{*vendor, *product};
}

std::u16string FormatReaderDeviceId(TReaderDeviceId id) {
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (const uint16_t number : {id.Vendor, id.Product}) {
        if (!text.empty()) {
            text += u':';
        }
        // Shifts of 12, 8, 4 and 0 take the four nibbles from high to low and keep leading zeros:
        // vendor 0x0C2E is written "0C2E".
        for (int shift = 12; shift >= 0; shift -= 4) {
            text += Digits[(number >> shift) & 0xf];
        }
    }
    return text;
}

std::u16string ReaderConnectionNote(std::u16string_view device, bool connected) {
    const std::u16string named(device);
    return connected ? u"เชื่อมต่อเครื่องอ่านบัตรแล้ว, Card reader " + named + u" connected"
                     : u"ยังไม่ได้เชื่อมต่อเครื่องอ่านบัตร, Card reader " + named + u" not connected";
}

// In this form the reader is named in upper case, whatever case it was given in.
std::u16string ReaderConnectionNote(TReaderDeviceId id, bool connected) {
    return ReaderConnectionNote(FormatReaderDeviceId(id), connected);
}

std::u16string ReaderHeldElsewhereNote(std::u16string_view device) {
    return u"เครื่องอ่านบัตรถูกใช้งานโดยโปรแกรมอื่น, Card reader " + std::u16string(device) +
           u" held by another program";
}

} // namespace tolvik::desk
