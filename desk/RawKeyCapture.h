#pragma once

#include "desk/ReaderKeys.h"

#include <cstdint>

namespace tolvik::desk {

// Whether a window's capture takes a key of the keyboard by its key code (--any-layout), for
// every window: a reader's key or Shift, with no Control, Alt or Super held (those are
// shortcuts and accelerators, never a reader's), while one of the window's boxes has the
// focus. The window says what is held and where the focus is; boxFocused is also true where
// it takes keys wherever the focus is, for reasons of its own (the next card typed at an
// error box).
bool CaptureTakesKey(const TReaderKeys& keys, uint32_t evdevCode, bool shortcutHeld,
                     bool boxFocused);

} // namespace tolvik::desk
