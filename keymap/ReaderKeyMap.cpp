/*
 * Builds the reader's tables from the US layout once, at construction: each key's character with
 * and without Shift, which keys are Shift, and for each printable ASCII character the key chosen
 * to type it. KeyOf and the inline lookups then answer from these arrays alone.
 */
#include "keymap/ReaderKeyMap.h"

#include "keymap/KeymapCompiler.h"

namespace tolvik::keymap {

ReaderKeyMap::ReaderKeyMap() {
    const KeymapCompiler us(LayoutName{"us", {}});
    us.ForEachKey(false, [this](uint32_t key, bool shift, const KeyLevelOutput& output) {
        if (key >= KeyCodeCount) {
            return;
        }
        FCharacters[key][shift ? 1 : 0] = output.character;
        // The lowest key code, and on it the level without Shift.
        if (IsReaderCharacter(output.character) && !output.keypad) {
            std::optional<ReaderKey>& chosen = FKeys[output.character];
            // A later level replaces the choice only at a lower key code, or at the same code
            // without Shift, so a key that types a character both ways ends as its unshifted
            // level.
            if (!chosen || key < chosen->xKeyCode ||
                (key == chosen->xKeyCode && chosen->shift && !shift)) {
                chosen = ReaderKey{key, shift};
            }
        }
    });
    for (uint32_t key = 0; key < KeyCodeCount; ++key) {
        FShiftKeys[key] = us.IsShiftKey(key);
    }
}

std::optional<ReaderKey> ReaderKeyMap::KeyOf(char32_t character) const {
    if (!IsReaderCharacter(character)) {
        return std::nullopt;
    }
    return FKeys[character];
}

} // namespace tolvik::keymap
