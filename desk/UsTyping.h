#pragma once

#include "desk/ReaderKeys.h"

#include <cstdint>
#include <functional>

namespace tolvik::desk {

// What a layout types on one key at one shift level.
struct TTypedKey {
    char32_t Character = 0; // 0 for none
    bool Dead = false;      // a dead key: it types nothing itself and changes the next key
};

// What the active layout types on a key (evdev code; on Windows the scan code of set 1) with
// or without Shift, Caps Lock off: from the key-map library on Linux, from the layout's own
// tables on Windows.
using TLayoutKeys = std::function<TTypedKey(uint32_t evdevCode, bool shift)>;

// Whether a layout types every character a card reader sends (printable ASCII and Enter) as
// the US layout does: the key and level a reader presses for each of them (the lowest key
// code that types it on the US layout, without Shift where it can) gives that character on
// the layout too, and none of them is a dead key. Only then is a swipe typed under it the
// reader's text.
bool TypesAsUs(const TReaderKeyTable& usLayout, const TLayoutKeys& layout);

} // namespace tolvik::desk
