#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvik::readerdevice {

// A USB device's vendor and product, as the kernel reports them for its input devices.
struct UsbId {
    uint16_t vendor = 0;
    uint16_t product = 0;

    friend bool operator==(const UsbId&, const UsbId&) = default;
};

// "VVVV:PPPP": four hexadecimal digits each, either case.
std::optional<UsbId> ParseUsbId(std::string_view text);

// "vvvv:pppp", lower-case.
std::string FormatUsbId(UsbId id);

} // namespace tolvik::readerdevice
