/*
 * Describes event nodes from sysfs and /dev under the given roots. ListInputDevices reads each
 * class/input/eventN for its vendor, product, name and key capabilities, checks read access to its
 * node, sorts by event number, and then matches by-id links to nodes. EventNodeUsbId and
 * EventSysname serve callers that have a single node or link. Missing or unreadable files count as
 * absent rather than as errors.
 */
#include "readerdevice/InputDevices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tolvik::readerdevice {

namespace fs = std::filesystem;

namespace {

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<uint16_t> HexAttribute(const fs::path& file) {
    const std::string text = FirstLine(file);
    // sysfs writes ids as hexadecimal, e.g. "046d" gives 0x046d; empty text or more than four
    // characters is refused.
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // strtoul stops at the first character that is not hexadecimal, so any trailing character
    // leaves end off the string's terminator.
    if (*end != '\0') {
        return std::nullopt;
    }
    return uint16_t(value);
}

// sysfs's key bitmap is hexadecimal words, the highest first; the last holds keys 0 to 63.
// A keyboard has every key from Esc (1) to S (31), the rule udev's input_id uses.
bool HasKeyboardKeys(const fs::path& file) {
    // E.g. for "... fffffffffffffffe" the last word has bits 1 to 31 set, so it is a keyboard; bit
    // 0 is not required.
    const std::string text = FirstLine(file);
    const std::size_t space = text.find_last_of(' ');
    const std::string low = space == std::string::npos ? text : text.substr(space + 1);
    if (low.empty()) {
        return false;
    }
    const unsigned long long bits = std::strtoull(low.c_str(), nullptr, 16);
    return (bits & 0xfffffffeULL) == 0xfffffffeULL;
}

unsigned long EventNumber(const std::string& sysname) {
    // Callers pass names that IsEventSysname accepted; the number after "event" makes event10 sort
    // after event9, where plain string order would put it first.
    return std::strtoul(sysname.c_str() + 5, nullptr, 10);
}

bool IsEventSysname(const std::string& name) {
    return name.size() > 5 && name.starts_with("event") &&
           std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string EventSysname(const std::string& path) {
    std::error_code error;
    // canonical follows every link, so a by-id link gives its eventN target; a path that does not
    // exist gives an empty name.
    const fs::path target = fs::canonical(path, error);
    if (error) {
        return {};
    }
    const std::string name = target.filename().string();
    return IsEventSysname(name) ? name : std::string();
}

std::optional<UsbId> EventNodeUsbId(const InputPaths& paths, const std::string& sysname) {
    const fs::path id = fs::path(paths.sys) / "class/input" / sysname / "device/id";
    const std::optional<uint16_t> vendor = HexAttribute(id / "vendor");
    const std::optional<uint16_t> product = HexAttribute(id / "product");
    if (!vendor || !product) {
        return std::nullopt;
    }
    return UsbId{*vendor, *product};
}

std::vector<InputDevice> ListInputDevices(const InputPaths& paths) {
    std::vector<InputDevice> devices;
    // A missing class/input or by-id folder sets error and gives an empty range instead of
    // throwing, so the list is then empty or left without links.
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(paths.sys) / "class/input", error)) {
        const std::string sysname = entry.path().filename().string();
        if (!IsEventSysname(sysname)) {
            continue;
        }
        const std::optional<UsbId> id = EventNodeUsbId(paths, sysname);
        // Nodes without readable vendor and product ids are left out.
        if (!id) {
            continue;
        }
        InputDevice device;
        device.sysname = sysname;
        device.node = (fs::path(paths.dev) / "input" / sysname).string();
        device.id = *id;
        device.name = FirstLine(entry.path() / "device/name");
        device.keyboard = HasKeyboardKeys(entry.path() / "device/capabilities/key");
        // access checks permission without opening, so a node marked readable may still fail to
        // open.
        device.readable = ::access(device.node.c_str(), R_OK) == 0;
        devices.push_back(std::move(device));
    }
    std::sort(devices.begin(), devices.end(), [](const InputDevice& a, const InputDevice& b) {
        return EventNumber(a.sysname) < EventNumber(b.sysname);
    });

    // The by-id links udev made, where it runs: the first in name order for each node.
    std::vector<fs::path> links;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(paths.dev) / "input/by-id", error)) {
        links.push_back(entry.path());
    }
    // Sorted so that when several links name one node, the first in name order is kept: byIdLink
    // is set only while it is still empty.
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links) {
        std::error_code linkError;
        // Only the target's file name is compared, so relative and absolute link targets both
        // match.
        const fs::path target = fs::read_symlink(link, linkError);
        if (linkError) {
            continue;
        }
        const std::string sysname = target.filename().string();
        for (InputDevice& device : devices) {
            if (device.sysname == sysname && device.byIdLink.empty()) {
                device.byIdLink = link.string();
            }
        }
    }
    return devices;
}

} // namespace tolvik::readerdevice
