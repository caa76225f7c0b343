#include "windows/ReaderDeviceFilter.h"

namespace tolvik::windows {
namespace {

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Where text holds word (upper-case) at, in either case.
bool HoldsAt(std::u16string_view text, std::size_t at, std::u16string_view word) {
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Upper(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<desk::TReaderDeviceId> DeviceIdOfPath(std::u16string_view path) {
    // "VID_" 4 digits "&PID_" 4 digits (the fifth character of "&PID_" checks the first
    // number's length), and no fifth digit after the second.
    static constexpr std::u16string_view Vid = u"VID_";
    static constexpr std::u16string_view Pid = u"&PID_";
    for (std::size_t at = 0; at + 17 <= path.size(); ++at) {
        if (!HoldsAt(path, at, Vid) || !HoldsAt(path, at + 8, Pid) ||
            (at + 17 < path.size() && IsHexDigit(path[at + 17]))) {
            continue;
        }
        const std::optional<uint16_t> vendor = desk::ParseHex4(path.substr(at + 4, 4));
        const std::optional<uint16_t> product = desk::ParseHex4(path.substr(at + 13, 4));
        if (vendor && product) {
            return desk::TReaderDeviceId{*vendor, *product};
        }
    }
    return std::nullopt;
}

bool TReaderDeviceFilter::Meet(HANDLE device) {
    const std::u16string path = FApi.DeviceName(device);
    if (path.empty()) {
        return false;
    }
    FDevices[device] = DeviceIdOfPath(path) == FReader;
    return true;
}

void TReaderDeviceFilter::FindAttached() {
    FDevices.clear();
    for (HANDLE keyboard : FApi.Keyboards()) {
        Meet(keyboard);
    }
}

bool TReaderDeviceFilter::DeviceChanged(WPARAM change, HANDLE device) {
    const bool before = Connected();
    if (change == GIDC_ARRIVAL) {
        Meet(device);
    } else if (change == GIDC_REMOVAL) {
        FDevices.erase(device);
    }
    return Connected() != before;
}

bool TReaderDeviceFilter::IsReader(HANDLE device) {
    if (device == nullptr) {
        return false; // keys made by a program (SendInput) come from no device
    }
    auto known = FDevices.find(device);
    if (known == FDevices.end()) {
        if (!Meet(device)) {
            return false;
        }
        known = FDevices.find(device);
    }
    return known->second;
}

bool TReaderDeviceFilter::Connected() const {
    for (const auto& [device, reader] : FDevices) {
        if (reader) {
            return true;
        }
    }
    return false;
}

} // namespace tolvik::windows
