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
    EXPECT_EQ(percent, (TCaptureStep{false, true, false, {}}));
    EXPECT_EQ(capture.RawTextFromCard(), u"%");
    for (const char16_t c : Good.substr(1, Good.size() - 2)) {
        EXPECT_EQ(capture.FormKeyPress(c, true, gate), TCaptureStep{});
    }
    EXPECT_EQ(capture.RawTextFromCard(), Good.substr(0, Good.size() - 1));
    const TCaptureStep enter = capture.FormKeyPress(u'\r', true, gate);
    EXPECT_EQ(enter, (TCaptureStep{false, false, true, {}}));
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
