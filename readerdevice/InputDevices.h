#pragma once

#include "readerdevice/UsbId.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvik::readerdevice {

// Where the kernel's input devices are seen; tests name a tree of their own.
struct InputPaths {
    std::string sys = "/sys"; // sysfs: class/input/eventN/device/{id,name,capabilities}
    std::string dev = "/dev"; // input/eventN and input/by-id/
};

// One event node, as sysfs and /dev describe it. No permission is needed to learn this:
// sysfs is readable by everyone.
struct InputDevice {
    std::string sysname; // eventN
    std::string node;    // /dev/input/eventN
    UsbId id;
    std::string byIdLink; // the by-id link naming the node, empty for none
    std::string name;
    bool keyboard = false; // has the keys of a keyboard (Esc to S), as udev's input_id decides
    bool readable = false; // this user may open the node for reading
};

// Every event node sysfs lists, in the order of their numbers.
std::vector<InputDevice> ListInputDevices(const InputPaths& paths);

// The vendor and product of an event node (eventN), from sysfs; none when there is no such node.
std::optional<UsbId> EventNodeUsbId(const InputPaths& paths, const std::string& sysname);

// The eventN a path names, through links (a by-id link); empty when it names none.
std::string EventSysname(const std::string& path);

} // namespace tolvik::readerdevice
