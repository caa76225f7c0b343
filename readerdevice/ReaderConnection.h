#pragma once

#include "desk/ReaderKeys.h"
#include "readerdevice/DeviceWatch.h"
#include "readerdevice/EventDevice.h"
#include "readerdevice/InputDevices.h"
#include "readerdevice/ReaderDeviceName.h"
#include "readerdevice/ReaderKeySwipes.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::readerdevice {

// What a reader connection tells its user.
struct ReaderEvents {
    std::function<void(std::u16string_view swipe)> swipe; // at the reader's Enter
    std::function<void(const std::string& message)> message;
    std::function<void(bool connected)> connection; // when it changes
    // A swipe that lost keys on its way, told once (as a message too): not read, and never
    // joined to another.
    std::function<void()> lost;
    // When it changes: whether another program holds the reader (it is tried every second).
    std::function<void(bool held)> heldElsewhere;
};

// The card reader the user named, read from its own device(s) and held exclusively: every
// matching event node is opened and grabbed, a node unplugged is closed, and one plugged in
// again is opened again, found by the kernel's own ids (no udev needed). Driven by its
// user's poll loop: wait on PollDescriptors() for TimeoutMs(), then call Dispatch().
class ReaderConnection {
public:
    using Clock = std::chrono::steady_clock;

    ReaderConnection(ReaderDeviceName name, InputPaths paths, std::unique_ptr<DeviceWatch> watch,
                     const desk::TReaderKeyTable& usLayout, ReaderEvents events);
    ~ReaderConnection();

    enum class StartStatus {
        Connected,
        Waiting,  // not there (yet): it is opened when it is plugged in
        Missing,  // a bare event node that is not there: nothing to wait for
        NoAccess, // there, but this user may not open it
        Busy,     // there, but another program holds it: tried again every second
        Failed,   // there, but it cannot be opened or held
    };
    // Looks for the device and opens what is there. problem says what went wrong.
    StartStatus Start(std::string& problem);

    std::vector<pollfd> PollDescriptors() const;
    // Milliseconds until Dispatch must run even when nothing is ready; -1: no such time.
    int TimeoutMs() const;
    // Reads what is ready (never waits) and looks for the device again where needed.
    void Dispatch();

    bool Connected() const { return !FOpen.empty(); }
    // Another program holds the reader (one of its nodes, at least).
    bool HeldElsewhere() const;

private:
    struct OpenDevice {
        std::unique_ptr<EventDevice> device;
        ReaderKeySwipes keys;
    };
    struct Pending {
        Clock::time_point until; // a node this user may not open (yet) is tried until then
        std::optional<Clock::time_point> retry{}; // when it is tried again; none: when told to
        bool told = false;                        // its problem was told
        bool busy = false;                        // another program holds it
    };

    // The event nodes that are the reader now, as the name says.
    std::vector<std::string> Candidates() const;
    // Opens the candidates not open yet; at start, the first failure is the result. The
    // connection's change is told by the caller, once.
    StartStatus Look(bool starting, std::string& problem);
    // Reads one open device; false when it went away.
    bool ReadDevice(OpenDevice& open);
    // Whether a node waiting is to be tried again now.
    bool RetryDue() const;
    void Tell(const std::string& message) const;
    // A swipe that lost keys, told as a message and as the event.
    void TellLost() const;
    // Tells the connection when it is not what it was.
    void TellConnection(bool was);

    ReaderDeviceName FName;
    InputPaths FPaths;
    std::unique_ptr<DeviceWatch> FWatch;
    const desk::TReaderKeyTable& FUsLayout;
    ReaderEvents FEvents;
    std::optional<UsbId> FNodeId;            // a bare node's id, learnt when first opened
    std::map<std::string, OpenDevice> FOpen; // by node
    std::map<std::string, Pending> FPending; // nodes there but not (yet) to be opened
};

} // namespace tolvik::readerdevice
