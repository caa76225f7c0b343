#pragma once

#include <cstdint>

struct xcb_xkb_map_notify_event_t;

namespace tolvik::platform {

// The key codes this program maps onto while it types into another program (X11KeyTyper),
// process-wide: the keyboard layer tells the typer's own mapping changes from the desktop's by
// them, and ignores them (they change no layout, yet would flash the Thai warning and drop a
// held Shift). A key code once claimed stays so: a change that arrives after its key code was
// given back is the typer's too.
void ClaimTypingKeyCode(uint8_t keyCode);
bool IsTypingKeyCode(uint8_t keyCode);

// Whether an XKB map change touched nothing but the symbols and actions of claimed key codes.
bool OnlyTypingKeysChanged(const xcb_xkb_map_notify_event_t& change);

} // namespace tolvik::platform
