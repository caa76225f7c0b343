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

// The status bar's note on the reader of --reader: whether it is plugged in now.
std::u16string ReaderConnectionNote(TReaderDeviceId id, bool connected);

} // namespace tolvik::desk
