// The US key tables generated from the key-map library against it: the Windows program's,
// checked in, and the reader device's, made at build time. Every entry, on Linux, where
// libxkbcommon compiles the US layout.

#include "windows/UsReaderKeyTable.h"

#include "keymap/ReaderKeyMap.h"
#include "readerdevice/UsReaderKeyTable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tolvik::windows::test {
namespace {

struct GeneratedTable {
    const char* name;
    const desk::TReaderKeyTable& (*table)();
    // Names it in the tests' names, rather than the function's address.
    friend void PrintTo(const GeneratedTable& generated, std::ostream* out) {
        *out << generated.name;
    }
};

class UsReaderKeyTable : public testing::TestWithParam<GeneratedTable> {};

TEST_P(UsReaderKeyTable, EveryEntryIsTheKeyMapsCharacter) {
    const keymap::ReaderKeyMap keys;
    const desk::TReaderKeyTable& table = GetParam().table();
    for (uint32_t code = 0; code < desk::EvdevKeyCount; ++code) {
        for (bool shift : {false, true}) {
            EXPECT_EQ(table.Characters[code][shift ? 1 : 0], keys.CharacterOfEvdevCode(code, shift))
                << "evdev code " << code << (shift ? " with Shift" : "");
        }
    }
}

TEST_P(UsReaderKeyTable, TheShiftKeysAreTheKeyMaps) {
    const keymap::ReaderKeyMap keys;
    const desk::TReaderKeyTable& table = GetParam().table();
    for (uint32_t code = 0; code < desk::EvdevKeyCount; ++code) {
        EXPECT_EQ(table.ShiftKeys[code], keys.IsShiftKey(code + keymap::ReaderKeyMap::EvdevToX))
            << "evdev code " << code;
    }
    EXPECT_TRUE(table.ShiftKeys[42]);
    EXPECT_TRUE(table.ShiftKeys[54]);
}

TEST_P(UsReaderKeyTable, HoldsEveryReaderCharacter) {
    // Printable ASCII and Enter: what a card reader types.
    const desk::TReaderKeyTable& table = GetParam().table();
    for (char32_t c = 0x20; c <= 0x7e; ++c) {
        bool found = false;
        for (const auto& key : table.Characters) {
            found = found || key[0] == c || key[1] == c;
        }
        EXPECT_TRUE(found) << "character " << static_cast<unsigned>(c);
    }
    EXPECT_EQ(table.Characters[28][0], U'\r');
}

INSTANTIATE_TEST_SUITE_P(Generated, UsReaderKeyTable,
                         testing::Values(GeneratedTable{"Windows", &windows::UsReaderKeyTable},
                                         GeneratedTable{"ReaderDevice",
                                                        &readerdevice::UsReaderKeyTable}),
                         [](const testing::TestParamInfo<GeneratedTable>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tolvik::windows::test
