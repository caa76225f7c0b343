#include "readerdevice/UsbId.h"

#include "desk/ReaderDeviceId.h"

#include <cstdio>

namespace tolvik::readerdevice {

// The same "VVVV:PPPP" as the windows' --reader takes, parsed in one place.
std::optional<UsbId> ParseUsbId(std::string_view text) {
    const std::u16string wide(text.begin(), text.end());
    const std::optional<desk::TReaderDeviceId> id = desk::ParseReaderDeviceId(wide);
    if (!id) {
        return std::nullopt;
    }
    return UsbId{id->Vendor, id->Product};
}

std::string FormatUsbId(UsbId id) {
    char text[10];
    std::snprintf(text, sizeof text, "%04x:%04x", unsigned(id.vendor), unsigned(id.product));
    return text;
}

} // namespace tolvik::readerdevice
