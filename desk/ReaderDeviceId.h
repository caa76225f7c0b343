#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvik::desk {

// A card reader's USB vendor and product: which keyboard of the desk is the reader
// (--reader VVVV:PPPP).
struct TReaderDeviceId {
    uint16_t Vendor = 0;
    uint16_t Product = 0;

    friend bool operator==(const TReaderDeviceId&, const TReaderDeviceId&) = default;
};

// Four hexadecimal digits, in either case: a vendor's or a product's number.
std::optional<uint16_t> ParseHex4(std::u16string_view text);

// "VVVV:PPPP": the vendor's and the product's four hexadecimal digits, in either case.
std::optional<TReaderDeviceId> ParseReaderDeviceId(std::u16string_view text);

// "VVVV:PPPP", upper-case, as the system's device paths write the numbers.
std::u16string FormatReaderDeviceId(TReaderDeviceId id);

// The status bar's notes on the reader of --reader, in Thai and English, naming it by its
// USB id where there is one, else as it was given (an event node, a by-id link): whether it
// is plugged in now, or whether another program holds it (its swipes go there).
std::u16string ReaderConnectionNote(std::u16string_view device, bool connected);
std::u16string ReaderConnectionNote(TReaderDeviceId id, bool connected);
std::u16string ReaderHeldElsewhereNote(std::u16string_view device);

} // namespace tolvik::desk
