#include "readerdevice/ReaderKeySwipes.h"

#include <utility>

namespace tolvik::readerdevice {

ReaderKeySwipes::Outcome ReaderKeySwipes::Key(unsigned code, int value) {
    if (value != 0 && value != 1) {
        return Outcome::None;
    }
    const char16_t c = FKeys.Key(code, value == 1);
    if (c == u'\r') {
        FSwipe.swap(FLine);
        FLine.clear();
        return std::exchange(FLostKeys, false) ? Outcome::LostKeys : Outcome::Swipe;
    }
    if (c != 0) {
        FLine.push_back(c);
    }
    return Outcome::None;
}

void ReaderKeySwipes::Resync(unsigned code, int value) {
    if (FKeys.IsShiftKey(code)) {
        FKeys.Key(code, value != 0);
    }
    FLostKeys = true;
}

void ReaderKeySwipes::Reset() {
    FLine.clear();
    FKeys.ReleaseShift();
    FLostKeys = false;
}

} // namespace tolvik::readerdevice
