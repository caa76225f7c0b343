// A reader device's key events made into swipes.

#include "readerdevice/ReaderKeySwipes.h"

#include "tests/desk/UsKeys.h"

#include <gtest/gtest.h>

namespace tolvik::readerdevice {
namespace {

using tolvik::test::Enter;
using tolvik::test::LeftShift;
using tolvik::test::RightShift;

class ReaderKeySwipesTest : public testing::Test {
protected:
    // Feeds the events (value 1 press, 0 release, 2 repeat); the swipes they gave.
    std::vector<std::u16string> Feed(const std::vector<std::pair<unsigned, int>>& events) {
        std::vector<std::u16string> swipes;
        for (const auto& [code, value] : events) {
            switch (FSwipes.Key(code, value)) {
            case ReaderKeySwipes::Outcome::Swipe:
                swipes.emplace_back(FSwipes.Swipe());
                break;
            case ReaderKeySwipes::Outcome::LostKeys:
                swipes.emplace_back(u"(lost keys)");
                break;
            case ReaderKeySwipes::Outcome::None:
                break;
            }
        }
        return swipes;
    }
    std::vector<std::u16string> Type(std::u16string_view text) {
        std::vector<std::pair<unsigned, int>> events;
        for (const tolvik::test::KeyEvent& key : tolvik::test::ReaderTyping(FTable, text)) {
            events.emplace_back(key.code, key.press ? 1 : 0);
        }
        return Feed(events);
    }

    desk::TReaderKeyTable FTable = tolvik::test::UsKeyTable();
    ReaderKeySwipes FSwipes{FTable};
};

TEST_F(ReaderKeySwipesTest, ASwipeIsTheTextUpToEnter) {
    EXPECT_EQ(Type(u"%^DOE$JOHN$MR.^^?;6007641234=2512?\r;60076=?\r"),
              (std::vector<std::u16string>{u"%^DOE$JOHN$MR.^^?;6007641234=2512?", u";60076=?"}));
    EXPECT_TRUE(Type(u"%ABC").empty());
    EXPECT_EQ(Type(u"?\r"), (std::vector<std::u16string>{u"%ABC?"}));
}

TEST_F(ReaderKeySwipesTest, TheKernelsAutoRepeatTypesNothingAndARepeatedShiftStaysHeld) {
    // 5 held long enough to repeat, then Shift held and repeating over 5 and 6.
    EXPECT_EQ(Feed({{6, 1},
                    {6, 2},
                    {6, 2},
                    {6, 0},
                    {LeftShift, 1},
                    {LeftShift, 2},
                    {6, 1},
                    {6, 0},
                    {LeftShift, 2},
                    {7, 1},
                    {7, 0},
                    {LeftShift, 0},
                    {6, 1},
                    {6, 0},
                    {Enter, 1},
                    {Enter, 0}}),
              (std::vector<std::u16string>{u"5%^5"}));
}

TEST_F(ReaderKeySwipesTest, EitherShiftKeyShifts) {
    EXPECT_EQ(
        Feed({{RightShift, 1}, {30, 1}, {30, 0}, {RightShift, 0}, {30, 1}, {30, 0}, {Enter, 1}}),
        (std::vector<std::u16string>{u"Aa"}));
}

TEST_F(ReaderKeySwipesTest, LostEventsDropTheSwipeBeingTypedAndKeepShiftsState) {
    Type(u"%AB");
    // Lost: "CD", then Shift pressed again.
    FSwipes.Resync(LeftShift, 1);
    EXPECT_EQ(Feed({{30, 1}, {30, 0}, {LeftShift, 0}, {30, 1}, {Enter, 1}}),
              (std::vector<std::u16string>{u"(lost keys)"}));
    EXPECT_EQ(Type(u"%A\r"), (std::vector<std::u16string>{u"%A"}));
}

TEST_F(ReaderKeySwipesTest, EventsLostRightAfterEnterDropTheSwipeTheyBegan) {
    Type(u"%A?\r");
    // Lost: "%B" of the next swipe, while the one before was decoded.
    FSwipes.Resync(LeftShift, 0);
    EXPECT_EQ(Type(u"C?\r"), (std::vector<std::u16string>{u"(lost keys)"}));
    FSwipes.Resync(LeftShift, 1);
    EXPECT_EQ(Feed({{30, 1}, {30, 0}, {LeftShift, 0}, {Enter, 1}}),
              (std::vector<std::u16string>{u"(lost keys)"}));
    EXPECT_EQ(Type(u"%D\r"), (std::vector<std::u16string>{u"%D"}));
}

TEST_F(ReaderKeySwipesTest, AResetForgetsTheKeysAndShift) {
    Feed({{LeftShift, 1}, {30, 1}, {30, 0}});
    FSwipes.Resync(LeftShift, 1);
    FSwipes.Reset();
    EXPECT_EQ(Type(u"b\r"), (std::vector<std::u16string>{u"b"}));
}

} // namespace
} // namespace tolvik::readerdevice
