/*
 * Takes a key only when no shortcut modifier is held, a box has the focus and the key is a
 * reader's key.
 */
#include "desk/RawKeyCapture.h"

namespace tolvik::desk {

bool CaptureTakesKey(const TReaderKeys& keys, uint32_t evdevCode, bool shortcutHeld,
                     bool boxFocused) {
    return !shortcutHeld && boxFocused && keys.IsReaderKey(evdevCode);
}

} // namespace tolvik::desk
