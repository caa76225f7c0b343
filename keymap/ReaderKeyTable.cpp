/*
 * Copies the reader's US-layout characters and Shift flags into the front-desk table by evdev
 * code; each evdev code is looked up as its X code, EvdevToX (8) higher.
 */
#include "keymap/ReaderKeyTable.h"

namespace tolvik::keymap {

desk::TReaderKeyTable ReaderKeyTable(const ReaderKeyMap& readerKeys) {
    desk::TReaderKeyTable table;
    for (uint32_t code = 0; code < desk::EvdevKeyCount; ++code) {
        table.Characters[code] = {readerKeys.CharacterOfEvdevCode(code, false),
                                  readerKeys.CharacterOfEvdevCode(code, true)};
        table.ShiftKeys[code] = readerKeys.IsShiftKey(code + ReaderKeyMap::EvdevToX);
    }
    return table;
}

} // namespace tolvik::keymap
