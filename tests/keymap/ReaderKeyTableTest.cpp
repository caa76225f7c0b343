// The key map's table as the front-desk layer takes it: every character a reader types comes
// back from the keys the reader presses for it.

#include "keymap/ReaderKeyTable.h"

#include "desk/ReaderKeys.h"
#include "keymap/ReaderKeyMap.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tolvik;

namespace {

TEST(ReaderKeyTable, EveryReaderCharacterReadsBackFromItsKeys) {
    const keymap::ReaderKeyMap readerKeys;
    const desk::TReaderKeyTable table = keymap::ReaderKeyTable(readerKeys);
    desk::TReaderKeys keys(table);
    constexpr uint32_t leftShift = 42;
    for (char32_t c = 0x20; c <= 0x7e; ++c) {
        const std::optional<keymap::ReaderKey> key = readerKeys.KeyOf(c);
        ASSERT_TRUE(key) << uint32_t(c);
        const uint32_t code = key->xKeyCode - keymap::ReaderKeyMap::EvdevToX;
        EXPECT_TRUE(keys.IsReaderKey(code)) << uint32_t(c);
        keys.Key(leftShift, key->shift);
        EXPECT_EQ(keys.Key(code, true), char16_t(c)) << uint32_t(c);
        keys.Key(leftShift, false);
    }
    // Enter, and the two Shift keys of scan-code set 1.
    EXPECT_EQ(keys.Key(28, true), u'\r');
    EXPECT_TRUE(table.ShiftKeys[42] && table.ShiftKeys[54]);
    EXPECT_EQ(std::count(table.ShiftKeys.begin(), table.ShiftKeys.end(), true), 2);
}

} // namespace
