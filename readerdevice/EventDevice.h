#pragma once

#include "readerdevice/UsbId.h"

#include <bitset>
#include <ctime>
#include <functional>
#include <linux/input.h>
#include <memory>
#include <string>

namespace tolvik::readerdevice {

// One open event node, read through the kernel's evdev interface and, once none of its keys
// is down, held exclusively (EVIOCGRAB): then its keys reach no other program, X, Wayland or
// the console. Closing releases it.
//
// When the reader of the node falls behind, the kernel empties its buffer and says so with
// SYN_DROPPED, keeping only the events that came after. Those are read on, in order: the Enter
// among them ends the line that lost keys, so the next card is not taken for part of it.
// (libevdev's resync would throw them away, Enters and whole cards with them.)
class EventDevice {
public:
    // Opens the node for reading, without blocking; null with errno set when it cannot (ENOTTY
    // for a file that is no event device).
    static std::unique_ptr<EventDevice> Open(const std::string& node);
    ~EventDevice();
    EventDevice(const EventDevice&) = delete;
    EventDevice& operator=(const EventDevice&) = delete;

    const std::string& Node() const { return FNode; }
    int Descriptor() const { return FFd; }
    UsbId Id() const { return FId; }

    // Takes the grab if it is not held and no key of the device is down now (its release
    // would reach nobody else). Failed (errno EBUSY) when another program holds it.
    enum class GrabStatus { Held, KeyDown, Failed };
    GrabStatus TryGrab();
    bool Grabbed() const { return FGrabbed; }

    // What Read passes on, in the order of the device's events.
    struct KeyEvents {
        // A key event: code, value (0 release, 1 press, 2 auto-repeat); held: it came after
        // the grab, so no other program saw it. Keys before the grab are passed on as well
        // (held false), so that what they began or ended is known.
        std::function<void(unsigned code, int value, bool held)> key;
        // The kernel dropped events here (its buffer overflowed): keys between the last one
        // passed on and the next are lost. Told at every drop.
        std::function<void()> lost;
        // After a drop, once the events there were are read: a key whose state is not what
        // the events said (its press or release was among those lost), and its state now.
        std::function<void(unsigned code, bool down)> resync;
    };

    enum class ReadStatus {
        Drained, // nothing more to read now
        Gone,    // unplugged
        Failed,  // another read error; errno set
    };
    // Reads every event there is. Takes the grab as soon as it can.
    ReadStatus Read(const KeyEvents& events);

private:
    EventDevice(int fd, std::string node, UsbId id, clockid_t clock);
    // The keys down now, as the kernel has them; false with errno set when it cannot say.
    bool KeysDown(std::bitset<KEY_CNT>& down) const;
    void Pass(const input_event& event, const KeyEvents& events);
    // Brings the keys' state back in step after a drop.
    void Resync(const KeyEvents& events);

    int FFd;
    std::string FNode;
    UsbId FId;
    clockid_t FClock; // of the events' times
    bool FGrabbed = false;
    timespec FGrabbedAt{};      // events from this time on came after the grab
    std::bitset<KEY_CNT> FDown; // the keys down as the events said
    bool FResyncDue = false;
};

} // namespace tolvik::readerdevice
