#pragma once

#include "desk/KeyTyper.h"
#include "desk/WindowThread.h"

#include <memory>
#include <string>

namespace tolvik::platform {

// How long the typer lets the programs on the display read a changed keyboard map: after the
// change before the first key, and after the last key before the map changes again (the next
// batch of spare keys, or the map given back). A program reads a key under the map current
// when it reads the key, and it reads the map when it gets to the server's notice of the
// change, possibly well after the change: the keys typed meanwhile must still be there.
inline constexpr int SpareKeysSettleMs = 100;
inline constexpr int SpareKeysRestoreMs = 250;

// Types into the program in front of an X server (or XWayland) through XTest, as a keyboard
// would, on a connection and a thread of its own, so that the window's thread never waits on
// it. Each character is typed as a key: with the active layout's own key (and Shift) where it
// has the character in the active group, else with a spare key code (one without symbols)
// given that character for the time of the typing, all of them in one server grab before the
// first key (batches when there are more characters than spare keys), and given back after the
// last (X11SpareKeys, which also gives back what a crashed typer left mapped, at the start).
// Before each key: the focus still on the target's window (else FocusMoved, and nothing more
// is typed) and no modifier held on a keyboard (waited for up to ModifierWaitMs, else
// ModifierHeld).
//
// On a Wayland session XTest reaches the X programs (XWayland) only: where the focus is on no
// X window there, typing ends Unreachable.
//
// display: the X display Qt was given (its -display option), empty for $DISPLAY. Returns
// nullptr, and in problem why, where the application does not run on Qt's xcb platform with a
// live connection, or the X server lacks XTest or XKB. The window thread must outlive the
// typer; the typer's destruction stops a typing under way, gives back the map and joins the
// thread, and after it no done runs.
std::unique_ptr<desk::TKeyTyper> CreateX11KeyTyper(desk::TWindowThread& windowThread,
                                                   const std::string& display,
                                                   std::string& problem);

} // namespace tolvik::platform
