#include "readerdevice/ReaderKeySwipes.h"

namespace tolvik::readerdevice {

std::optional<std::u16string_view> ReaderKeySwipes::Key(unsigned code, int value) {
    if (value != 0 && value != 1) {
        return std::nullopt;
    }
    const char16_t c = FKeys.Key(code, value == 1);
    if (c == u'\r') {
        FSwipe.swap(FLine);
        FLine.clear();
        return std::u16string_view(FSwipe);
    }
    if (c != 0) {
        FLine.push_back(c);
    }
    return std::nullopt;
}

bool ReaderKeySwipes::Resync(unsigned code, int value) {
    if (FKeys.IsShiftKey(code)) {
        FKeys.Key(code, value != 0);
    }
    const bool typing = !FLine.empty();
    FLine.clear();
    return typing;
}

void ReaderKeySwipes::Reset() {
    FLine.clear();
    FKeys.ReleaseShift();
}

} // namespace tolvik::readerdevice
