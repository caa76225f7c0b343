/*
 * Builds the reverse of a layout over the keys a card reader presses. The constructor compiles the
 * layout and notes which reader character sits behind each key and Shift level. It then walks the
 * layout twice, with Caps Lock off and on, filling one Table each: what every reader character
 * types, and which of them are dead or silent. Each table also maps every typed character back to
 * its reader character, or to a marker plus sorted candidates when several give it. Candidates,
 * Typed and IsIdentity only read those tables.
 */
#include "keymap/LayoutInverse.h"

#include "keymap/KeymapCompiler.h"
#include "keymap/LayoutRegistry.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tolvik::keymap {

namespace {

// A layout of the registry: xkb-data also compiles files that are no layout ("pc",
// "capslock", "empty"), whose keys type nothing a card reader sends.
LayoutName ParseOrThrow(const std::string& layoutId) {
    const std::optional<LayoutName> name = LayoutName::Parse(layoutId);
    // Rejects both a malformed name and one the registry does not list, so only listed layouts and
    // variants reach the compiler.
    if (!name || !LayoutRegistry().Find(*name).Listed()) {
        throw KeymapError("unknown keyboard layout '" + layoutId + "'");
    }
    return *name;
}

} // namespace

LayoutInverse::LayoutInverse(const ReaderKeyMap& reader, const std::string& layoutId)
    : FLayoutId(layoutId) {
    const KeymapCompiler layout(ParseOrThrow(layoutId));

    // The reader character behind each key and level it uses.
    std::map<std::pair<uint32_t, bool>, char32_t> readerKeys;
    for (char32_t c = 0x20; c <= 0x7e; ++c) {
        if (const std::optional<ReaderKey> key = reader.KeyOf(c)) {
            readerKeys[{key->xKeyCode, key->shift}] = c;
        }
    }

    for (const CapsLock caps : {CapsLock::Off, CapsLock::On}) {
        Table& table = FTables[caps == CapsLock::On ? 1 : 0];
        std::map<char32_t, std::u32string> sources; // typed character -> reader characters
        layout.ForEachKey(caps == CapsLock::On,
                          [&](uint32_t key, bool shift, const KeyLevelOutput& output) {
                              const auto found = readerKeys.find({key, shift});
                              if (found == readerKeys.end()) {
                                  return;
                              }
                              const char32_t readerCharacter = found->second;
                              // Dead and silent keys also record 0 here, so Typed gives 0 for
                              // them.
                              table.typed[readerCharacter] = output.character;
                              if (output.dead) {
                                  table.dead.push_back(readerCharacter);
                              } else if (output.character == 0) {
                                  table.silent.push_back(readerCharacter);
                              } else {
                                  sources[output.character].push_back(readerCharacter);
                              }
                          });
        std::sort(table.dead.begin(), table.dead.end());
        std::sort(table.silent.begin(), table.silent.end());
        for (auto& [typed, readerCharacters] : sources) {
            std::sort(readerCharacters.begin(), readerCharacters.end());
            // Sorting makes the lowest reader character the entry for a single source and puts the
            // candidates in ascending order. If '1' and '!' both type one character, Find reports
            // Ambiguous and Candidates gives "!1".
            uint32_t entry = readerCharacters.front();
            if (readerCharacters.size() > 1) {
                entry = AmbiguousEntry;
                table.candidates[typed] = readerCharacters;
            }
            // Reader characters are at least 0x20, so a stored entry never collides with 0, the
            // empty mark.
            if (typed < DenseLimit) {
                table.dense[typed] = entry;
            } else {
                table.sparse[typed] = entry;
            }
        }
    }
}

std::u32string LayoutInverse::Candidates(char32_t typed, CapsLock caps) const {
    const Table& table = FTables[caps == CapsLock::On ? 1 : 0];
    const auto found = table.candidates.find(typed);
    return found == table.candidates.end() ? std::u32string() : found->second;
}

char32_t LayoutInverse::Typed(char32_t readerCharacter, CapsLock caps) const {
    // Characters that IsReaderCharacter rejects give 0 before the 0x80-entry typed array is
    // indexed.
    if (!IsReaderCharacter(readerCharacter)) {
        return 0;
    }
    return FTables[caps == CapsLock::On ? 1 : 0].typed[readerCharacter];
}

bool LayoutInverse::IsIdentity(CapsLock caps) const {
    // Only printable ASCII is compared, and only for the given Caps Lock state.
    for (char32_t c = 0x20; c <= 0x7e; ++c) {
        if (Typed(c, caps) != c) {
            return false;
        }
    }
    return true;
}

} // namespace tolvik::keymap
