/*
 * Parses and formats a USB id as two four-digit hexadecimal numbers joined by a colon. Parsing
 * accepts either case and rejects any other length or character. Formatting always writes lower
 * case, so a formatted id parses back to the same id.
 */
#include "readerdevice/UsbId.h"

#include <cstdio>

namespace tolvik::readerdevice {

namespace {

std::optional<uint16_t> ParseHex4(std::string_view text) {
    // Exactly four digits keep the value at most 0xFFFF, so the cast to uint16_t loses nothing.
    if (text.size() != 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = unsigned(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = unsigned(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = unsigned(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return uint16_t(value);
}

} // namespace

std::optional<UsbId> ParseUsbId(std::string_view text) {
    // "0C2E:0b61" gives vendor 0x0C2E and product 0x0B61; "0c2e-0b61" or "c2e:0b61" gives nothing.
    if (text.size() != 9 || text[4] != ':') {
        return std::nullopt;
    }
    const std::optional<uint16_t> vendor = ParseHex4(text.substr(0, 4));
    const std::optional<uint16_t> product = ParseHex4(text.substr(5, 4));
    if (!vendor || !product) {
        return std::nullopt;
    }
    return UsbId{*vendor, *product};
}

std::string FormatUsbId(UsbId id) {
    // Nine characters and the terminating null.
    char text[10];
    std::snprintf(text, sizeof text, "%04x:%04x", unsigned(id.vendor), unsigned(id.product));
    return text;
}

} // namespace tolvik::readerdevice
