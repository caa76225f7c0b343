#pragma once

#include "desk/ReaderKeys.h"

#include <bitset>
#include <string>
#include <string_view>

namespace tolvik::readerdevice {

// A reader device's key events made into swipes: the characters as the US layout types them,
// by key code, up to Enter. Shift comes from the Shift keys; the kernel's auto-repeat
// (value 2) is no key a reader typed.
//
// A line that lost keys is lost up to and including the next Enter seen, whatever comes
// before it, and is never decoded: when the Enter it ended at was lost too, the next card's
// keys run into it, and that card is lost with it (one line, told once), never joined to what
// came before. A line loses keys where the kernel dropped events, where a key's press reached
// other programs too (before the grab), and where a key is let go or repeated whose press was
// not seen (it came before the device was opened). Made anew for each opening of a device.
class ReaderKeySwipes {
public:
    explicit ReaderKeySwipes(const desk::TReaderKeyTable& usLayout) : FKeys(usLayout) {}

    enum class Outcome {
        None,
        Swipe, // Enter: the swipe is Swipe()
        Lost,  // Enter of a line that lost keys: not read
    };
    // A key event; held: it came while the device was held (no other program saw it).
    Outcome Key(unsigned code, int value, bool held = true);
    // The swipe's text, without Enter, valid until the next call of Key.
    std::u16string_view Swipe() const { return FSwipe; }

    // The kernel dropped events here: the line being typed (or one begun among the events
    // dropped) has lost keys.
    void Dropped() { FLost = true; }
    // After a drop, a key's state now: a Shift key's is taken. A key up now keeps its press
    // seen: its release may be the next event read.
    void Resync(unsigned code, bool down);

    // The device went away (unplugged, a read error): true when a line was being typed, or had
    // lost keys, and is to be told lost. Its keys are forgotten, Shift with them.
    bool CutShort();

private:
    Outcome EndLine();

    desk::TReaderKeys FKeys;
    std::bitset<desk::EvdevKeyCount> FPressed; // keys whose press was seen since the opening
    std::u16string FLine;
    std::u16string FSwipe;
    bool FBegun = false; // a key of the line was pressed
    bool FLost = false;
};

} // namespace tolvik::readerdevice
