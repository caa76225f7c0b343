#include "app/platform/TypingKeyCodes.h"

#include <array>
#include <atomic>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace tolvik::platform {

namespace {

// Claimed on the typer's thread, read on the window's.
std::array<std::atomic<bool>, 256>& Claimed() {
    static std::array<std::atomic<bool>, 256> claimed{};
    return claimed;
}

bool AllClaimed(unsigned first, unsigned count) {
    for (unsigned code = first; code < first + count; ++code) {
        if (code > 255 || !IsTypingKeyCode(static_cast<uint8_t>(code))) {
            return false;
        }
    }
    return true;
}

} // namespace

void ClaimTypingKeyCode(uint8_t keyCode) {
    Claimed()[keyCode].store(true, std::memory_order_release);
}

bool IsTypingKeyCode(uint8_t keyCode) {
    return Claimed()[keyCode].load(std::memory_order_acquire);
}

bool OnlyTypingKeysChanged(const xcb_xkb_map_notify_event_t& change) {
    // A core keyboard mapping of some keys, as the typer makes, changes their symbols and
    // the actions the server derives from them, and nothing else.
    constexpr uint16_t TypersParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_KEY_ACTIONS;
    if ((change.changed & ~TypersParts) != 0 || (change.changed & XCB_XKB_MAP_PART_KEY_SYMS) == 0) {
        return false;
    }
    const bool symsOurs = AllClaimed(change.firstKeySym, change.nKeySyms);
    const bool actionsOurs = (change.changed & XCB_XKB_MAP_PART_KEY_ACTIONS) == 0 ||
                             AllClaimed(change.firstKeyAct, change.nKeyActs);
    return change.nKeySyms > 0 && symsOurs && actionsOurs;
}

} // namespace tolvik::platform
