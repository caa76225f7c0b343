#pragma once

#include "desk/ReaderKeys.h"

#include <string>
#include <string_view>

namespace tolvik::readerdevice {

// A reader device's key events made into swipes: the characters as the US layout types them,
// by key code, up to Enter. Shift comes from the Shift keys; the kernel's auto-repeat
// (value 2) is no key a reader typed.
class ReaderKeySwipes {
public:
    explicit ReaderKeySwipes(const desk::TReaderKeyTable& usLayout) : FKeys(usLayout) {}

    enum class Outcome {
        None,
        Swipe,    // Enter: the swipe is Swipe()
        LostKeys, // Enter of a swipe that lost keys: dropped
    };
    // A key event.
    Outcome Key(unsigned code, int value);
    // The swipe's text, without Enter, valid until the next call of Key.
    std::u16string_view Swipe() const { return FSwipe; }

    // An event that brings the state back in step after the kernel dropped events (its
    // buffer overflowed): a Shift key's state is taken. The swipe being typed (or one begun
    // among the events lost) has lost keys, and at its Enter it is dropped.
    void Resync(unsigned code, int value);

    // A swipe cut short (the device unplugged): its keys are forgotten, Shift with them.
    void Reset();

private:
    desk::TReaderKeys FKeys;
    std::u16string FLine;
    std::u16string FSwipe;
    bool FLostKeys = false;
};

} // namespace tolvik::readerdevice
