#pragma once

#include "readerdevice/UsbId.h"

#include <functional>
#include <memory>
#include <string>

struct libevdev;

namespace tolvik::readerdevice {

// One open event node, read through libevdev (which also brings the key state back in step
// after the kernel dropped events: SYN_DROPPED) and, once none of its keys is down, held
// exclusively (EVIOCGRAB): then its keys reach no other program, X, Wayland or the console.
// Closing releases it.
class EventDevice {
public:
    // Opens the node for reading, without blocking; null with errno set when it cannot.
    static std::unique_ptr<EventDevice> Open(const std::string& node);
    ~EventDevice();
    EventDevice(const EventDevice&) = delete;
    EventDevice& operator=(const EventDevice&) = delete;

    const std::string& Node() const { return FNode; }
    int Descriptor() const { return FFd; }
    UsbId Id() const;

    // Takes the grab if it is not held and no key of the device is down (its release would
    // reach nobody else). Failed (errno EBUSY) when another program holds it.
    enum class GrabStatus { Held, KeyDown, Failed };
    GrabStatus TryGrab();
    bool Grabbed() const { return FGrabbed; }

    // A key event read: code, value (0 release, 1 press, 2 auto-repeat) and whether it comes
    // from bringing the state back in step after lost events, rather than as it happened.
    using KeyHandler = std::function<void(unsigned code, int value, bool resync)>;

    enum class ReadStatus {
        Drained, // nothing more to read now
        Gone,    // unplugged
        Failed,  // another read error; errno set
    };
    // Reads every event there is; key events go to onKey. Takes the grab as soon as it can.
    ReadStatus Read(const KeyHandler& onKey);

private:
    EventDevice(int fd, libevdev* device, std::string node);
    bool AnyKeyDown() const;

    int FFd;
    libevdev* FDevice;
    std::string FNode;
    bool FGrabbed = false;
};

} // namespace tolvik::readerdevice
