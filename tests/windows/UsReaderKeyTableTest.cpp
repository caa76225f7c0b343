// The US key table checked in for the Windows program against the key-map library it was
// generated from: every entry, on Linux, where libxkbcommon compiles the US layout.

#include "windows/UsReaderKeyTable.h"

#include "keymap/ReaderKeyMap.h"

#include <gtest/gtest.h>

namespace tolvik::windows::test {
namespace {

TEST(UsReaderKeyTable, EveryEntryIsTheKeyMapsCharacter) {
    const keymap::ReaderKeyMap keys;
    const desk::TReaderKeyTable& table = UsReaderKeyTable();
    for (uint32_t code = 0; code < desk::EvdevKeyCount; ++code) {
        for (bool shift : {false, true}) {
            EXPECT_EQ(table.Characters[code][shift ? 1 : 0], keys.CharacterOfEvdevCode(code, shift))
                << "evdev code " << code << (shift ? " with Shift" : "");
        }
    }
}

TEST(UsReaderKeyTable, TheShiftKeysAreTheKeyMaps) {
    const keymap::ReaderKeyMap keys;
    const desk::TReaderKeyTable& table = UsReaderKeyTable();
    for (uint32_t code = 0; code < desk::EvdevKeyCount; ++code) {
        EXPECT_EQ(table.ShiftKeys[code], keys.IsShiftKey(code + keymap::ReaderKeyMap::EvdevToX))
            << "evdev code " << code;
    }
    EXPECT_TRUE(table.ShiftKeys[42]);
    EXPECT_TRUE(table.ShiftKeys[54]);
}

TEST(UsReaderKeyTable, HoldsEveryReaderCharacter) {
    // Printable ASCII and Enter: what a card reader types.
    const desk::TReaderKeyTable& table = UsReaderKeyTable();
    for (char32_t c = 0x20; c <= 0x7e; ++c) {
        bool found = false;
        for (const auto& key : table.Characters) {
            found = found || key[0] == c || key[1] == c;
        }
        EXPECT_TRUE(found) << "character " << static_cast<unsigned>(c);
    }
    EXPECT_EQ(table.Characters[28][0], U'\r');
}

} // namespace
} // namespace tolvik::windows::test
