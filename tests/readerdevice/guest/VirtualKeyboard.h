#pragma once

// A keyboard made with uinput, as the kernel makes one for a USB reader: it types what the
// test writes, and destroying it unplugs it.

#include "readerdevice/UsbId.h"

#include <string>
#include <string_view>

namespace tolvik::readerdevice::guest {

class VirtualKeyboard {
public:
    VirtualKeyboard(UsbId id, const std::string& name);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // /dev/input/eventN, there once the constructor returns.
    const std::string& Node() const { return FNode; }
    std::string Sysname() const { return FNode.substr(FNode.rfind('/') + 1); }

    // One key event and its SYN_REPORT, then a pause; value 2 is the kernel's auto-repeat.
    void Key(unsigned code, int value);
    // The pause after each key event: half a millisecond, a reader's pace; none: a burst.
    void SetPause(bool pause) { FPause = pause; }
    // Presses and releases the US keys of text, Left Shift around shifted characters; with
    // repeats, a few auto-repeat events on each key and on Shift.
    void Type(std::u16string_view text, bool repeats = false);
    // Enter pressed and released.
    void Enter();

    void Unplug();

private:
    int FFd = -1;
    std::string FNode;
    bool FPause = true;
};

} // namespace tolvik::readerdevice::guest
