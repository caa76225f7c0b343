/*
 * Turns a user's text into a reader device name by trying three forms in order, a USB id, an event
 * node, then a by-id link; the first that fits sets the kind and its field.
 */
#include "readerdevice/ReaderDeviceName.h"

#include <algorithm>

namespace tolvik::readerdevice {

namespace {

constexpr std::string_view EventPrefix = "/dev/input/event";
constexpr std::string_view ByIdPrefix = "/dev/input/by-id/";

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<ReaderDeviceName> ParseReaderDeviceName(std::string_view text) {
    ReaderDeviceName name;
    name.text = std::string(text);
    // The id form is tried first, so a text ParseUsbId accepts is always taken as an id.
    if (const std::optional<UsbId> id = ParseUsbId(text)) {
        name.kind = ReaderDeviceName::Kind::Usb;
        name.id = *id;
        return name;
    }
    if (text.starts_with(EventPrefix) && AllDigits(text.substr(EventPrefix.size()))) {
        name.kind = ReaderDeviceName::Kind::EventNode;
        name.path = std::string(text);
        return name;
    }
    if (text.starts_with(ByIdPrefix)) {
        const std::string_view link = text.substr(ByIdPrefix.size());
        // Only one path component is accepted, so a slash, "." or ".." cannot lead outside the
        // by-id folder.
        if (!link.empty() && link.find('/') == std::string_view::npos && link != "." &&
            link != "..") {
            name.kind = ReaderDeviceName::Kind::ByIdLink;
            name.path = std::string(text);
            return name;
        }
    }
    return std::nullopt;
}

} // namespace tolvik::readerdevice
