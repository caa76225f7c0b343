#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvik::app {

// Where the window's --reader swipes come from: the card reader's own device (the evdev
// source), or a test's stand-in. Its events arrive on the window's thread, from its event loop.
class TReaderDeviceSource {
public:
    struct TEvents {
        std::function<void(std::u16string_view swipe)> Swipe; // a whole swipe, without Enter
        std::function<void(bool connected)> Connection;
        std::function<void(const std::string& message)> Message; // for standard error
        // A swipe that lost keys on its way (the system dropped the device's events, they
        // reached another program, the reader went away half-way): not read, told once, and
        // never joined to the next.
        std::function<void()> SwipeLost;
        // When it changes: whether another program holds the reader; it is taken as soon as
        // that one lets go.
        std::function<void(bool held)> HeldElsewhere;
    };

    virtual ~TReaderDeviceSource() = default;

    // Starts reading, or waiting for the device (also while another program holds it);
    // false, with the reason in problem, when it cannot be read (there but not to be opened
    // by this user).
    virtual bool Start(TEvents events, std::string& problem) = 0;
    virtual bool Connected() const = 0;
    virtual bool HeldElsewhere() const = 0;
    // The device as the status bar names it: its USB id where it was given as one, else as
    // it was given (an event node, a by-id link).
    virtual std::u16string Device() const = 0;
};

} // namespace tolvik::app
