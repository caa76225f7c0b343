// A reader device's key events made into swipes, and the lines that lost keys on their way.

#include "readerdevice/ReaderKeySwipes.h"

#include "tests/desk/UsKeys.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tolvik::readerdevice {
namespace {

using tolvik::test::Enter;
using tolvik::test::LeftShift;
using tolvik::test::RightShift;

// What the device tells, in order.
struct Event {
    enum class Kind { Key, Drop, Resync } kind;
    unsigned code = 0;
    int value = 0;    // Key: 0 release, 1 press, 2 auto-repeat; Resync: down
    bool held = true; // Key: after the grab
};
using Events = std::vector<Event>;

Events Key(unsigned code, int value, bool held = true) {
    return {{Event::Kind::Key, code, value, held}};
}
Events Drop() {
    return {{Event::Kind::Drop}};
}
Events Resync(unsigned code, bool down) {
    return {{Event::Kind::Resync, code, down ? 1 : 0}};
}
// The keys of text as the reader presses them ('\r': Enter); held false: before the grab.
Events Typed(std::u16string_view text, bool held = true) {
    static const desk::TReaderKeyTable table = tolvik::test::UsKeyTable();
    Events events;
    for (const tolvik::test::KeyEvent& key : tolvik::test::ReaderTyping(table, text)) {
        events.push_back({Event::Kind::Key, key.code, key.press ? 1 : 0, held});
    }
    return events;
}
Events Skipped(std::u16string_view text) {
    return Typed(text, false);
}

Events Then(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// "(lost)" for a line told lost; "(cut short)" last when the device going away then tells one.
const std::u16string Lost = u"(lost)";
const std::u16string CutShort = u"(cut short)";

std::vector<std::u16string> Feed(ReaderKeySwipes& swipes, const Events& events) {
    std::vector<std::u16string> outcomes;
    for (const Event& event : events) {
        switch (event.kind) {
        case Event::Kind::Drop:
            swipes.Dropped();
            break;
        case Event::Kind::Resync:
            swipes.Resync(event.code, event.value != 0);
            break;
        case Event::Kind::Key:
            switch (swipes.Key(event.code, event.value, event.held)) {
            case ReaderKeySwipes::Outcome::Swipe:
                outcomes.emplace_back(swipes.Swipe());
                break;
            case ReaderKeySwipes::Outcome::Lost:
                outcomes.push_back(Lost);
                break;
            case ReaderKeySwipes::Outcome::None:
                break;
            }
            break;
        }
    }
    return outcomes;
}

std::vector<std::u16string> Outcomes(const Events& events, bool goAway = false) {
    const desk::TReaderKeyTable table = tolvik::test::UsKeyTable();
    ReaderKeySwipes swipes(table);
    std::vector<std::u16string> outcomes = Feed(swipes, events);
    if (goAway && swipes.CutShort()) {
        outcomes.push_back(CutShort);
    }
    return outcomes;
}

struct LineCase {
    const char* name;
    Events events;
    std::vector<std::u16string> outcomes;
    bool goAway = false; // the device is unplugged at the end
};

void PrintTo(const LineCase& lineCase, std::ostream* out) {
    *out << lineCase.name;
}

class LostLines : public testing::TestWithParam<LineCase> {};

TEST_P(LostLines, AreToldOnceAndNeverReadNorJoined) {
    EXPECT_EQ(Outcomes(GetParam().events, GetParam().goAway), GetParam().outcomes);
}

const std::u16string First = u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?";
const std::u16string Second = u"%^ROE$JANE$MS.^^?;6007649876543210987=260119900230?";

INSTANTIATE_TEST_SUITE_P(
    ReaderKeySwipesTest, LostLines,
    testing::Values(
        LineCase{"CleanSwipesAreRead", Typed(First + u"\r" + Second + u"\r"), {First, Second}},
        // The kernel dropped the middle of the first card: up to its Enter it is lost.
        LineCase{"DropMidLine",
                 Then({Typed(u"%^DOE$J"), Drop(), Typed(u"$MR.^^?;6007641234567890123=2512?\r"),
                       Typed(Second + u"\r")}),
                 {Lost, Second}},
        // Right after an Enter: what the drop held may have begun a card.
        LineCase{"DropRightAfterEnter",
                 Then({Typed(First + u"\r"), Drop(), Typed(u"19900230?\r"), Typed(Second + u"\r")}),
                 {First, Lost, Second}},
        // The drop held the first card's end and Enter and the second's start: what is left of
        // the two is one line, told once, and neither is read.
        LineCase{"DropThatSwallowedEnterJoinsTwoCardsInOneLostLine",
                 Then({Typed(u"%^DOE$JOHN"), Drop(), Key(7, 0),
                       Typed(u"MS.^^?;6007649876543210987=260119900230?\r"), Typed(First + u"\r")}),
                 {Lost, First}},
        // The drop came when Shift was down and took its release: the state read after it
        // says Shift is up, and the next card is not typed shifted.
        LineCase{"ShiftIsTakenFromTheStateAfterADrop",
                 Then({Typed(u"%A"), Key(LeftShift, 1), Drop(), Key(Enter, 1),
                       Resync(LeftShift, false), Typed(u";1=2?\r")}),
                 {Lost, u";1=2?"}},
        // Let go as the state was read, and read after it: the next card's keys, whose
        // releases are no sign of lost keys.
        LineCase{"KeysLetGoAsTheStateIsReadAreTheNextCards",
                 Then({Drop(), Typed(u"0?\r"), Key(LeftShift, 1), Key(6, 1), Resync(6, false),
                       Resync(LeftShift, false), Key(6, 0), Key(LeftShift, 0), Typed(u"A?\r")}),
                 {Lost, u"%A?"}},
        // Keys before the grab reached other programs: their line is lost, and the next is
        // read; a whole line there (its Enter too) is told as well.
        LineCase{"KeysSkippedBeforeTheGrab",
                 Then({Skipped(u"%^DO"), Typed(u"E$JOHN$MR.^^?\r"), Typed(Second + u"\r")}),
                 {Lost, Second}},
        LineCase{"ALineSkippedWholeBeforeTheGrab",
                 Then({Skipped(First + u"\r"), Typed(Second + u"\r")}),
                 {Lost, Second}},
        // Opened again half-way through a card: a key let go, or repeating, whose press came
        // before the opening.
        LineCase{
            "ReopenedWithAReleaseFirst",
            Then({Key(6, 0), Key(LeftShift, 0), Typed(u"^DOE$JOHN?\r"), Typed(Second + u"\r")}),
            {Lost, Second}},
        LineCase{"ReopenedWithARepeatFirst",
                 Then({Key(30, 2), Key(30, 0), Typed(u"BC?\r"), Typed(u"%A?\r")}),
                 {Lost, u"%A?"}},
        // Cut short by an unplug: told once; an idle reader going away tells nothing.
        LineCase{"UnpluggedHalfWay", Typed(u"%^DOE"), {CutShort}, true},
        LineCase{"UnpluggedAfterALostLineBegan",
                 Then({Typed(First + u"\r"), Drop()}),
                 {First, CutShort},
                 true},
        LineCase{"UnpluggedWhileIdle", Typed(First + u"\r"), {First}, true}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ReaderKeySwipesTest, TheKernelsAutoRepeatTypesNothingAndARepeatedShiftStaysHeld) {
    // 5 held long enough to repeat, then Shift held and repeating over 5 and 6.
    EXPECT_EQ(Outcomes(Then({Key(6, 1), Key(6, 2), Key(6, 2), Key(6, 0), Key(LeftShift, 1),
                             Key(LeftShift, 2), Key(6, 1), Key(6, 0), Key(LeftShift, 2), Key(7, 1),
                             Key(7, 0), Key(LeftShift, 0), Key(6, 1), Key(6, 0), Key(Enter, 1),
                             Key(Enter, 0)})),
              (std::vector<std::u16string>{u"5%^5"}));
}

TEST(ReaderKeySwipesTest, EitherShiftKeyShifts) {
    EXPECT_EQ(Outcomes(Then({Key(RightShift, 1), Key(30, 1), Key(30, 0), Key(RightShift, 0),
                             Key(30, 1), Key(30, 0), Key(Enter, 1)})),
              (std::vector<std::u16string>{u"Aa"}));
}

// After a line cut short, the same object (a reader opened again) starts afresh: Shift
// forgotten, and the next line read when it begins with a press.
TEST(ReaderKeySwipesTest, ALineCutShortLeavesNothingBehind) {
    const desk::TReaderKeyTable table = tolvik::test::UsKeyTable();
    ReaderKeySwipes swipes(table);
    Feed(swipes, Then({Key(LeftShift, 1), Key(30, 1), Key(30, 0)}));
    EXPECT_TRUE(swipes.CutShort());
    EXPECT_FALSE(swipes.CutShort()); // told once
    EXPECT_EQ(Feed(swipes, Typed(u"b\r")), (std::vector<std::u16string>{u"b"}));
}

} // namespace
} // namespace tolvik::readerdevice
