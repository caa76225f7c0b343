/*
 * Reads a reader's keys by evdev code as the US layout types them, with Shift tracked for each
 * Shift key.
 */
#include "desk/ReaderKeys.h"

namespace tolvik::desk {

char16_t TReaderKeys::ReaderCharacter(uint32_t evdevCode, bool shift) const {
    if (evdevCode >= EvdevKeyCount) {
        return 0;
    }
    const char32_t c = FTable.Characters[evdevCode][shift ? 1 : 0];
    // Only printable ASCII and CR pass; any other character in the table counts as none.
    return (c >= 0x20 && c <= 0x7e) || c == U'\r' ? static_cast<char16_t>(c) : 0;
}

bool TReaderKeys::IsReaderKey(uint32_t evdevCode) const {
    return IsShiftKey(evdevCode) || ReaderCharacter(evdevCode, false) != 0 ||
           ReaderCharacter(evdevCode, true) != 0;
}

char16_t TReaderKeys::Key(uint32_t evdevCode, bool press) {
    if (IsShiftKey(evdevCode)) {
        // One bit per Shift key code, so releasing one Shift while the other is held keeps Shifted
        // true.
        FShiftHeld.set(evdevCode, press);
        return 0;
    }
    return press ? ReaderCharacter(evdevCode, Shifted()) : 0;
}

} // namespace tolvik::desk
