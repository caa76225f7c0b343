#pragma once

#include "desk/ReaderKeys.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvik::readerdevice {

// A reader device's key events made into swipes: the characters as the US layout types them,
// by key code, up to Enter. Shift comes from the Shift keys; the kernel's auto-repeat
// (value 2) is no key a reader typed.
class ReaderKeySwipes {
public:
    explicit ReaderKeySwipes(const desk::TReaderKeyTable& usLayout) : FKeys(usLayout) {}

    // A key event; the swipe's text (without Enter) when it was Enter. The text stays valid
    // until the next call.
    std::optional<std::u16string_view> Key(unsigned code, int value);

    // Events after lost ones: a Shift key's state is taken; the swipe being typed has lost
    // keys and is dropped. True when a swipe was being typed.
    bool Resync(unsigned code, int value);

    // A swipe cut short (the device unplugged): its keys are forgotten, Shift with them.
    void Reset();

private:
    desk::TReaderKeys FKeys;
    std::u16string FLine;
    std::u16string FSwipe;
};

} // namespace tolvik::readerdevice
