// The keystroke capture: what the window is told for each typed character.

#include "desk/SwipeCapture.h"

#include "desk/LayoutGate.h"
#include "tests/cardreader/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tolvik;
using desk::TCaptureStep;
using desk::TLayoutGate;
using desk::TSwipeCapture;

namespace {

const std::u16string ImpossibleBirthDateSwipe =
    u"%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?\r";

// What a run of typed characters told the window, in order.
struct Told {
    int cleared = 0;
    int swallowed = 0;
    std::vector<std::u16string> decodedNames; // the licence's name at each decoding
    std::vector<std::u16string> errors;
};

Told Type(TSwipeCapture& capture, std::u16string_view text, const TLayoutGate& gate,
          bool editFocused = true) {
    Told told;
    for (const char16_t c : text) {
        const TCaptureStep step = capture.FormKeyPress(c, editFocused, gate);
        told.cleared += step.ClearFields;
        told.swallowed += step.Swallow;
        if (step.Decoded) {
            told.decodedNames.push_back(capture.License().OWNERNAME);
        }
        if (!step.Error.empty()) {
            told.errors.push_back(step.Error);
        }
    }
    return told;
}

struct CaptureCase {
    const char* name;
    std::u16string typed;
    bool editFocused;
    std::u16string_view language;
    int cleared;
    int swallowed;
    std::vector<std::u16string> decodedNames;
    std::vector<std::u16string> errors;
    std::u16string buffer;                  // what is left collected
    std::vector<std::u16string> handedOver; // each text the reader was given
};

class SwipeCaptureTest : public testing::TestWithParam<CaptureCase> {};

TEST_P(SwipeCaptureTest, TellsTheWindowWhatToShow) {
    const CaptureCase& c = GetParam();
    TSwipeCapture capture;
    std::vector<std::u16string> handedOver;
    capture.TolvikMagneticStripeReader1().SetOnAfterReadCard(
        [&](TTolvikMagneticStripeReader&, const std::u16string& raw) {
            handedOver.push_back(raw);
        });
    TLayoutGate gate;
    gate.SetLanguage(c.language);
    const Told told = Type(capture, c.typed, gate, c.editFocused);
    EXPECT_EQ(told.cleared, c.cleared);
    EXPECT_EQ(told.swallowed, c.swallowed);
    EXPECT_EQ(told.decodedNames, c.decodedNames);
    EXPECT_EQ(told.errors, c.errors);
    EXPECT_EQ(capture.RawTextFromCard(), c.buffer);
    EXPECT_EQ(handedOver, c.handedOver);
}

const std::u16string Good = test::ExampleSwipe;

INSTANTIATE_TEST_SUITE_P(
    Sequences, SwipeCaptureTest,
    testing::Values(
        CaptureCase{"WholeSwipe", Good, true, u"English", 1, 0, {u"MR. JOHN DOE"}, {}, u"", {Good}},
        // Typing by hand: the reader finds no complete card, nothing is shown.
        CaptureCase{"ByHand", u"%abc\r", true, u"English", 1, 0, {}, {}, u"", {u"%ABC\r"}},
        // No edit box has the focus (a button): the characters go their normal way.
        CaptureCase{"NoEditBox", Good, false, u"English", 0, 0, {}, {}, u"", {}},
        // Any language but English: every character vanishes.
        CaptureCase{"Thai", u"๔ูๅ\r", true, u"Thai", 0, 4, {}, {}, u"", {}},
        CaptureCase{"German", Good, true, u"German", 0, int(Good.size()), {}, {}, u"", {}},
        // A "%" starts a new swipe: what came before it is dropped.
        CaptureCase{"PercentStartsAfresh", u"AB%", true, u"English", 1, 0, {}, {}, u"%", {}},
        // A swipe cut short (no Enter) never mixes with the next one.
        CaptureCase{"CutShortThenWhole",
                    u"%^ROE$JANE$MS.^^?;60076412" + Good,
                    true,
                    u"English",
                    2,
                    0,
                    {u"MR. JOHN DOE"},
                    {},
                    u"",
                    {Good}},
        CaptureCase{"ImpossibleBirthDateThenGood",
                    ImpossibleBirthDateSwipe + Good,
                    true,
                    u"English",
                    2,
                    0,
                    {u"MR. JOHN DOE"},
                    {u"Invalid argument to date encode"},
                    u"",
                    {ImpossibleBirthDateSwipe, Good}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST(SwipeCapture, ClearsBeforeCollectingAndDecodesOnEnterOnly) {
    TSwipeCapture capture;
    TLayoutGate gate;
    const TCaptureStep percent = capture.FormKeyPress(u'%', true, gate);
    EXPECT_EQ(percent, (TCaptureStep{false, true, false, {}, false, {}}));
    EXPECT_EQ(capture.RawTextFromCard(), u"%");
    for (const char16_t c : Good.substr(1, Good.size() - 2)) {
        EXPECT_EQ(capture.FormKeyPress(c, true, gate), TCaptureStep{});
    }
    EXPECT_EQ(capture.RawTextFromCard(), Good.substr(0, Good.size() - 1));
    const TCaptureStep enter = capture.FormKeyPress(u'\r', true, gate);
    EXPECT_EQ(enter, (TCaptureStep{false, false, true, {}, false, {}}));
    EXPECT_TRUE(capture.RawTextFromCard().empty());
    EXPECT_EQ(capture.License().CID, u"1234567890123");
    EXPECT_EQ(capture.License().BIRTHDATE, (TDate{1987, 5, 15}));
}

// A failed swipe leaves the last licence in place: the window keeps showing it.
TEST(SwipeCapture, FailedSwipesKeepTheLastLicense) {
    TSwipeCapture capture;
    TLayoutGate gate;
    Type(capture, Good, gate);
    const TDrivingLicenseInfo shown = capture.License();
    const Told told = Type(capture, ImpossibleBirthDateSwipe + u"%^X^^?\r", gate);
    EXPECT_EQ(told.errors.size(), 1u);
    EXPECT_TRUE(told.decodedNames.empty());
    EXPECT_EQ(capture.License(), shown);
}

// The gate is asked at each character: a layout switched half-way drops the rest, and the
// next whole swipe decodes on its own.
TEST(SwipeCapture, LayoutSwitchedHalfWay) {
    TSwipeCapture capture;
    TLayoutGate gate;
    Type(capture, Good.substr(0, 30), gate);
    gate.SetLanguage(u"Thai");
    EXPECT_EQ(Type(capture, Good.substr(30), gate).swallowed, int(Good.size() - 30));
    gate.SetLanguage(u"English");
    EXPECT_EQ(Type(capture, Good, gate).decodedNames, std::vector<std::u16string>{u"MR. JOHN DOE"});
}

} // namespace

namespace {

// A reader's keys read by their key codes are captured whatever the layout; under any but
// English the layout's own characters stay out of the box.
TEST(SwipeCapture, ReaderKeysAreCapturedUnderAnyLayout) {
    for (const std::u16string_view language : {u"English", u"Thai", u"German"}) {
        TSwipeCapture capture;
        TLayoutGate gate;
        gate.SetLanguage(language);
        int shownInTheBox = 0;
        bool decoded = false;
        for (const char16_t c : Good) {
            const TCaptureStep step = capture.ReaderKeyPress(c, gate);
            shownInTheBox += !step.Swallow;
            decoded = decoded || step.Decoded;
        }
        EXPECT_TRUE(decoded) << testing::PrintToString(std::u16string(language));
        EXPECT_EQ(capture.License().OWNERNAME, u"MR. JOHN DOE");
        EXPECT_EQ(shownInTheBox, gate.AcceptsTyping() ? int(Good.size()) : 0);
        EXPECT_TRUE(capture.RawTextFromCard().empty());
    }
}

} // namespace

namespace {

// A reader's second track and third without the first (track 1 unreadable).
const std::u16string NoTrack1 = u";6007640987654321098=270319921130?+2100 2 87654321 10000?\r";

// A swipe that ends without a whole card takes the licence shown off the boxes: the focused
// box keeps only what this swipe typed, Copy goes, and the note says so until the next swipe.
TEST(SwipeCapture, SwipeWithoutWholeCardIsToldNotRead) {
    TSwipeCapture capture;
    TLayoutGate gate;
    Type(capture, Good, gate);
    ASSERT_TRUE(capture.LicenseShown());
    const TDrivingLicenseInfo decoded = capture.License();

    TCaptureStep last;
    for (const char16_t c : NoTrack1) {
        last = capture.FormKeyPress(c, true, gate);
        if (c != u'\r') {
            EXPECT_EQ(last, TCaptureStep{});
        }
    }
    EXPECT_TRUE(last.NotRead);
    EXPECT_FALSE(last.ClearFields);
    EXPECT_FALSE(last.Decoded);
    EXPECT_TRUE(last.Error.empty());
    EXPECT_EQ(last.Typed, NoTrack1.substr(0, NoTrack1.size() - 1));
    EXPECT_FALSE(capture.LicenseShown());
    EXPECT_EQ(capture.Note(), TSwipeCapture::IncompleteNote);
    // The reader's own outcome is as it was: nothing decoded, the last licence kept.
    EXPECT_EQ(capture.License(), decoded);

    // A lone Enter is no swipe: the note stays.
    EXPECT_EQ(capture.FormKeyPress(u'\r', true, gate), TCaptureStep{});
    EXPECT_EQ(capture.Note(), TSwipeCapture::IncompleteNote);
    // The next swipe's first key takes the note away; its Enter shows its licence.
    capture.FormKeyPress(u'%', true, gate);
    EXPECT_TRUE(capture.Note().empty());
    EXPECT_EQ(Type(capture, Good.substr(1), gate).decodedNames,
              std::vector<std::u16string>{u"MR. JOHN DOE"});
    EXPECT_TRUE(capture.LicenseShown());

    // A swipe typed by hand, with a "%": the same outcome.
    for (const char16_t c : std::u16string_view(u"%abc\r")) {
        last = capture.FormKeyPress(c, true, gate);
    }
    EXPECT_TRUE(last.NotRead);
    EXPECT_EQ(last.Typed, u"%abc");
    EXPECT_FALSE(capture.LicenseShown());
}

// Under a layout whose swipes are read by key code, what the layout types stays out of the
// box, and Typed holds only what reached it.
TEST(SwipeCapture, NotReadKeepsOnlyWhatReachedTheBox) {
    for (const std::u16string_view language : {u"English", u"Thai"}) {
        TSwipeCapture capture;
        TLayoutGate gate;
        gate.SetLanguage(language);
        TCaptureStep last;
        for (const char16_t c : NoTrack1) {
            last = capture.ReaderKeyPress(c, gate);
        }
        EXPECT_TRUE(last.NotRead);
        EXPECT_EQ(last.Typed, gate.English() ? NoTrack1.substr(0, NoTrack1.size() - 1) : u"");
    }
}

// Past MaxSwipeLength nothing more is collected or typed, the note says so at once, and the
// Enter hands nothing to the reader; the next swipe reads as always.
TEST(SwipeCapture, SwipeLongerThanAnyCardIsNotCollected) {
    for (const bool byKeyCode : {false, true}) {
        TSwipeCapture capture;
        TLayoutGate gate;
        int handedOver = 0;
        capture.TolvikMagneticStripeReader1().SetOnAfterReadCard(
            [&](TTolvikMagneticStripeReader&, const std::u16string&) { ++handedOver; });
        const auto press = [&](char16_t c) {
            return byKeyCode ? capture.ReaderKeyPress(c, gate)
                             : capture.FormKeyPress(c, true, gate);
        };
        Type(capture, Good, gate);
        ASSERT_EQ(handedOver, 1);
        const std::u16string runaway(TSwipeCapture::MaxSwipeLength + 100, u'0');
        int swallowed = 0;
        for (std::size_t i = 0; i < runaway.size(); ++i) {
            swallowed += press(runaway[i]).Swallow;
            if (i + 1 == TSwipeCapture::MaxSwipeLength) {
                EXPECT_TRUE(capture.Note().empty());
            }
        }
        EXPECT_EQ(swallowed, 100);
        EXPECT_EQ(capture.RawTextFromCard().size(), TSwipeCapture::MaxSwipeLength);
        EXPECT_EQ(capture.Note(), TSwipeCapture::TooLongNote);
        const TCaptureStep enter = press(u'\r');
        EXPECT_TRUE(enter.NotRead);
        EXPECT_EQ(enter.Typed, runaway.substr(0, TSwipeCapture::MaxSwipeLength));
        EXPECT_EQ(handedOver, 1);
        EXPECT_FALSE(capture.LicenseShown());
        EXPECT_TRUE(capture.RawTextFromCard().empty());
        EXPECT_EQ(capture.Note(), TSwipeCapture::TooLongNote);
        // A "%" past the limit starts a new swipe, which is read whole.
        for (const char16_t c : runaway) {
            press(c);
        }
        bool decoded = false;
        for (const char16_t c : Good) {
            decoded = press(c).Decoded || decoded;
        }
        EXPECT_TRUE(decoded);
        EXPECT_TRUE(capture.Note().empty());
    }
}

// A swipe's first key is the start of one of the reader's tracks, as the reader's settings
// say: "%", ";" of a card whose track 1 is blank, "+" of one with track 3 alone.
TEST(SwipeCapture, ASwipeStartsWithTheStartOfATrack) {
    TSwipeCapture capture;
    for (const char16_t key : {u'%', u';', u'+'}) {
        EXPECT_TRUE(capture.StartsSwipe(key)) << char(key);
    }
    for (const char16_t key : {u'\r', u' ', u'A', u'6', u'?', u'=', u'^', u'\0'}) {
        EXPECT_FALSE(capture.StartsSwipe(key)) << int(key);
    }
    capture.TolvikMagneticStripeReader1().FormatTrack2().SetStartSentinel(u"[[");
    EXPECT_TRUE(capture.StartsSwipe(u'['));
    EXPECT_FALSE(capture.StartsSwipe(u';'));
    capture.TolvikMagneticStripeReader1().FormatTrack3().SetStartSentinel(u"");
    EXPECT_FALSE(capture.StartsSwipe(u'+'));
}

// A swipe begins at each "%", and at another track's start typed while nothing is collected;
// a track's start inside a swipe, or typing that begins with no track's start, begins none.
TEST(SwipeCapture, CountsTheSwipesBegun) {
    struct Case {
        std::u16string typed;
        unsigned begun;
    };
    const Case cases[] = {
        {u"ab\r", 0},
        {Good, 1},
        {ImpossibleBirthDateSwipe + Good, 2},
        {NoTrack1, 1},
        {u"+2100 2 87654321 10000?\r", 1},
        {u"a;+\r", 0},
        {u"%%", 2},
        {u"ab%", 1},
    };
    for (const Case& c : cases) {
        TSwipeCapture capture;
        TLayoutGate gate;
        Type(capture, c.typed, gate);
        EXPECT_EQ(capture.SwipesBegun(), c.begun) << testing::PrintToString(c.typed);
    }
}

// The next card typed while the error box of an impossible one is open: its first key,
// whichever track it starts, closes the box and goes to the capture with the rest of the
// card, which is read whole: decoded, or told not read with all it typed. Keys before it are
// the box's own.
TEST(SwipeCapture, ASwipeOverTheErrorBoxIsReadWholeFromItsFirstKey) {
    struct Case {
        std::u16string next;
        bool decoded;
    };
    const Case cases[] = {
        {Good, true},
        // A stray ";" before a whole card.
        {u";" + Good, true},
        {NoTrack1, false},
        {u"+2100 2 87654321 10000?\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.next));
        TSwipeCapture capture;
        TLayoutGate gate;
        bool boxOpen = false;
        std::vector<std::u16string> decoded;
        TCaptureStep last;
        int boxKeys = 0;
        for (const char16_t key : ImpossibleBirthDateSwipe + u" A" + c.next) {
            if (boxOpen && !capture.StartsSwipe(key)) {
                ++boxKeys;
                continue;
            }
            boxOpen = false;
            last = capture.FormKeyPress(key, true, gate);
            boxOpen = !last.Error.empty();
            if (last.Decoded) {
                decoded.push_back(capture.License().OWNERNAME);
            }
        }
        EXPECT_EQ(boxKeys, 2);
        EXPECT_EQ(decoded, c.decoded ? std::vector<std::u16string>{u"MR. JOHN DOE"}
                                     : std::vector<std::u16string>{});
        EXPECT_EQ(last.NotRead, !c.decoded);
        EXPECT_EQ(last.Typed, c.decoded ? u"" : c.next.substr(0, c.next.size() - 1));
        EXPECT_EQ(capture.Note(), c.decoded ? u"" : TSwipeCapture::IncompleteNote);
    }
}

// Under an English layout that does not type as the US one (US International), typed
// characters are not taken; the reader's keys, read by key code, are shown and decoded.
TEST(SwipeCapture, EnglishLayoutNotTypingAsUsIsReadByKeyCode) {
    TSwipeCapture capture;
    TLayoutGate gate;
    gate.SetLanguage(u"English", false);
    EXPECT_EQ(Type(capture, Good, gate).swallowed, int(Good.size()));
    bool decoded = false;
    int shown = 0;
    for (const char16_t c : Good) {
        const TCaptureStep step = capture.ReaderKeyPress(c, gate);
        decoded = decoded || step.Decoded;
        shown += !step.Swallow;
    }
    EXPECT_TRUE(decoded);
    EXPECT_EQ(shown, int(Good.size()));
}

} // namespace
