// A card reader's keys read as the US layout types them.

#include "desk/ReaderKeys.h"

#include "tests/cardreader/TestSupport.h"
#include "tests/desk/UsKeys.h"

#include <gtest/gtest.h>

using namespace tolvik;
using desk::TReaderKeys;
using test::Enter;
using test::LeftShift;
using test::RightShift;
using test::Tab;

namespace {

std::u16string Read(TReaderKeys& keys, const std::vector<test::KeyEvent>& events) {
    std::u16string text;
    for (const test::KeyEvent& event : events) {
        if (const char16_t c = keys.Key(event.code, event.press)) {
            text.push_back(c);
        }
    }
    return text;
}

class ReaderKeysTest : public testing::Test {
protected:
    const desk::TReaderKeyTable table = test::UsKeyTable();
    TReaderKeys keys{table};
};

TEST_F(ReaderKeysTest, TheSampleSwipeByKeyCodes) {
    EXPECT_EQ(Read(keys, test::ReaderTyping(table, test::ExampleSwipe)), test::ExampleSwipe);
    EXPECT_FALSE(keys.Shifted());
}

TEST_F(ReaderKeysTest, EveryReaderCharacterComesBack) {
    std::u16string all;
    for (char16_t c = 0x20; c <= 0x7e; ++c) {
        all.push_back(c);
    }
    all.push_back(u'\r');
    EXPECT_EQ(Read(keys, test::ReaderTyping(table, all)), all);
}

TEST_F(ReaderKeysTest, EitherShiftShiftsUntilItsOwnRelease) {
    constexpr uint32_t five = 6;
    EXPECT_EQ(keys.Key(LeftShift, true), 0);
    EXPECT_EQ(keys.Key(RightShift, true), 0);
    EXPECT_EQ(keys.Key(five, true), u'%');
    keys.Key(LeftShift, false);
    // Right Shift is still held.
    EXPECT_EQ(keys.Key(five, true), u'%');
    keys.Key(RightShift, false);
    EXPECT_EQ(keys.Key(five, true), u'5');
    // Held keys repeat their presses: Shift is set again, never toggled off.
    keys.Key(LeftShift, true);
    keys.Key(LeftShift, true);
    EXPECT_EQ(keys.Key(five, true), u'%');
}

// A Shift released outside the window never reaches it: the window forgets Shift when it
// loses the focus or the activation.
TEST_F(ReaderKeysTest, ReleaseShiftForgetsHeldShiftKeys) {
    keys.Key(RightShift, true);
    EXPECT_TRUE(keys.Shifted());
    keys.ReleaseShift();
    EXPECT_FALSE(keys.Shifted());
    EXPECT_EQ(keys.Key(6, true), u'5');
}

TEST_F(ReaderKeysTest, OnlyPressesOfReaderKeysGiveCharacters) {
    EXPECT_EQ(keys.Key(6, false), 0);                  // a release
    EXPECT_EQ(keys.Key(Tab, true), 0);                 // types a control character
    EXPECT_EQ(keys.Key(100, true), 0);                 // types nothing (Right Alt)
    EXPECT_EQ(keys.Key(desk::EvdevKeyCount, true), 0); // beyond the table
    EXPECT_EQ(keys.Key(Enter, true), u'\r');
    // Auto-repeated presses count: a reader's "00".
    EXPECT_EQ(Read(keys, {{11, true}, {11, true}, {11, false}}), u"00");
}

TEST_F(ReaderKeysTest, ReaderKeysAreShiftAndTheKeysOfItsCharacters) {
    for (const uint32_t code : {LeftShift, RightShift, Enter, uint32_t{57}, uint32_t{6}}) {
        EXPECT_TRUE(keys.IsReaderKey(code)) << code;
    }
    for (const uint32_t code : {Tab, uint32_t{14}, uint32_t{1}, uint32_t{100}, uint32_t{999}}) {
        EXPECT_FALSE(keys.IsReaderKey(code)) << code;
    }
    EXPECT_TRUE(keys.IsShiftKey(RightShift));
    EXPECT_FALSE(keys.IsShiftKey(6));
}

} // namespace
