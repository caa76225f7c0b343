#pragma once

#include "readerdevice/UsbId.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvik::readerdevice {

// Which device the user named to be read as the card reader.
struct ReaderDeviceName {
    enum class Kind {
        EventNode, // /dev/input/eventN: that node, after a replug only with the same id
        ByIdLink,  // /dev/input/by-id/...: whatever node the link names
        Usb,       // VVVV:PPPP: every keyboard device of that vendor and product
    };
    Kind kind = Kind::Usb;
    std::string path; // of an event node or a by-id link
    UsbId id;         // of Kind::Usb

    // As the user wrote it, for messages.
    std::string text;
};

// An event node (/dev/input/eventN), a link in /dev/input/by-id/, or VVVV:PPPP; anything else
// is not a device name.
std::optional<ReaderDeviceName> ParseReaderDeviceName(std::string_view text);

} // namespace tolvik::readerdevice
