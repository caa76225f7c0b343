#include "readerdevice/ReaderKeySwipes.h"

#include <utility>

namespace tolvik::readerdevice {

ReaderKeySwipes::Outcome ReaderKeySwipes::Key(unsigned code, int value, bool held) {
    if (code >= desk::EvdevKeyCount || value < 0 || value > 2) {
        return Outcome::None;
    }
    if (value != 1) {
        // Its press came before the device was opened, or was dropped.
        if (!FPressed.test(code)) {
            FLost = true;
        }
        // A repeat typed into the others too, before the grab.
        if (value == 2 && !held) {
            FLost = true;
        }
        if (value == 0) {
            FPressed.reset(code);
            FKeys.Key(code, false);
        }
        return Outcome::None;
    }
    FPressed.set(code);
    if (!held) {
        FLost = true; // typed into the others as well
    }
    const char16_t c = FKeys.Key(code, true);
    if (c == u'\r') {
        return EndLine();
    }
    FBegun = true;
    if (c != 0) {
        FLine.push_back(c);
    }
    return Outcome::None;
}

ReaderKeySwipes::Outcome ReaderKeySwipes::EndLine() {
    FSwipe.swap(FLine);
    FLine.clear();
    FBegun = false;
    return std::exchange(FLost, false) ? Outcome::Lost : Outcome::Swipe;
}

void ReaderKeySwipes::Resync(unsigned code, bool down) {
    if (FKeys.IsShiftKey(code)) {
        FKeys.Key(code, down);
    }
}

bool ReaderKeySwipes::CutShort() {
    const bool cut = FBegun || FLost;
    FLine.clear();
    FPressed.reset();
    FKeys.ReleaseShift();
    FBegun = false;
    FLost = false;
    return cut;
}

} // namespace tolvik::readerdevice
