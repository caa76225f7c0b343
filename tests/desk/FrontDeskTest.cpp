// The front desk on a fake window: what it shows for each key, swipe, layout change and copy.

#include "desk/FrontDesk.h"

#include "cardreader/LicenseCheckTexts.h"
#include "desk/CheckVerdicts.h"
#include "desk/KeyTyper.h"
#include "tests/cardreader/TestSupport.h"
#include "tests/desk/FakeDeskView.h"
#include "tests/desk/UsKeys.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tolvik;
using desk::TBox;
using desk::TFrontDesk;
using test::FakeDeskView;

namespace {

const std::u16string Good = test::ExampleSwipe;
const std::u16string ImpossibleBirthDateSwipe =
    u"%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?\r";

// The sample swipe with another identification number, expiry and birth date.
std::u16string SwipeWith(std::u16string_view cid, std::u16string_view expiry,
                         std::u16string_view birth) {
    return u"%^DOE$JOHN$MR.^^?;600764" + std::u16string(cid) + u"=" + std::u16string(expiry) +
           std::u16string(birth) + u"?+1100 1 12345678 10000?\r";
}

constexpr TDate CheckDay{2026, 12, 16};

const std::array<std::u16string, desk::BoxCount> GoodShown = {
    u"12345678", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1", u"1234567890123", u"MR. JOHN DOE",
    u"ชาย",      u"15/05/1987",         u"2512",          u"ชัยนาท"};
const std::array<std::u16string, desk::BoxCount> NothingShown{};

// What the keys typed went on to the box: false for each one the desk stopped.
std::vector<bool> Type(TFrontDesk& desk, std::u16string_view text, bool editFocused = true) {
    std::vector<bool> passed;
    for (const char16_t c : text) {
        passed.push_back(desk.FormKeyPress(c, editFocused));
    }
    return passed;
}

bool Called(const FakeDeskView& view, const std::string& call) {
    return std::find(view.Calls.begin(), view.Calls.end(), call) != view.Calls.end();
}

class FrontDeskTest : public testing::Test {
protected:
    FakeDeskView view;
    TFrontDesk desk{view};

    void SetUp() override {
        desk.SetReferenceDate(CheckDay);
        desk.FormCreate();
    }
};

TEST(FrontDesk, IdleNoteIsTheProductsFullName) {
    EXPECT_EQ(TFrontDesk::IdleNote(),
              u"Tolvik Thai Driving License Reader 1.0.0.0 \u2014 free software, GNU GPL v3+");
}

// At start-up the window asks for the English name of the active layout; no warning then,
// not even for Thai.
TEST(FrontDesk, StartUpShowsTheIndicatorTheIdleNoteAndNoCopy) {
    for (const auto& [language, indicator] :
         {std::pair{u"English", u"KBD: ENGLISH"}, std::pair{u"Thai", u"KBD: THAI"},
          std::pair{u"Norwegian Bokmål", u"KBD: NORWEGIAN BOKMåL"}, std::pair{u"", u"KBD: "}}) {
        FakeDeskView view;
        view.Language = language;
        TFrontDesk desk(view);
        desk.FormCreate();
        EXPECT_EQ(view.Indicator, indicator);
        EXPECT_EQ(view.Note, TFrontDesk::IdleNote());
        EXPECT_TRUE(view.NoteIdle);
        EXPECT_FALSE(view.CopyEnabled);
        EXPECT_TRUE(view.Warnings.empty());
    }
}

// Enter shows the eight boxes, then the checks, then Copy is enabled; the keys themselves
// pass on to the box.
TEST_F(FrontDeskTest, SwipeShowsTheBoxesThenTheChecksThenEnablesCopy) {
    const std::vector<bool> passed = Type(desk, Good.substr(0, Good.size() - 1));
    EXPECT_TRUE(std::all_of(passed.begin(), passed.end(), [](bool p) { return p; }));
    view.Forget();
    EXPECT_TRUE(desk.FormKeyPress(u'\r', true));
    EXPECT_EQ(view.Boxes, GoodShown);
    EXPECT_EQ(view.BoxOrder, (std::vector<TBox>{TBox::DRIVING_NO, TBox::DRIVING_TYPE, TBox::CID,
                                                TBox::SEX, TBox::BIRTHDATE, TBox::OWNERNAME,
                                                TBox::ISSUE_BY, TBox::EXPIRE_DATE}));
    std::vector<std::string> expected(8, "box");
    expected.insert(expected.end(), {"checks", "copy enabled"});
    EXPECT_EQ(view.Calls, expected);
    EXPECT_EQ(view.Checks, desk::MakeLicenseView(desk.Capture().License(), CheckDay, u"/").Checks);
    ASSERT_NE(desk.ShownLicense(), nullptr);
    EXPECT_EQ(desk.ShownLicense()->Boxes, GoodShown);
    EXPECT_TRUE(desk.RawTextFromCard().empty());
}

TEST_F(FrontDeskTest, BirthDateUsesTheUsersDateSeparator) {
    view.Separator = u".";
    Type(desk, Good);
    EXPECT_EQ(view.Boxes[size_t(TBox::BIRTHDATE)], u"15.05.1987");
}

TEST(FrontDesk, ReadersSummaryTakesTheViewsDateSeparatorWhenTheWindowIsBuilt) {
    FakeDeskView view;
    view.Separator = u".";
    TFrontDesk desk(view);
    EXPECT_EQ(desk.TolvikMagneticStripeReader1().DateSeparator(), u"/");
    desk.FormCreate();
    Type(desk, Good);
    EXPECT_EQ(desk.TolvikMagneticStripeReader1().DrivingLicenseInfoText().at(2),
              u"DOB = 15.05.1987");
}

// Until told otherwise the desk judges by today: the sample licence ran out at the end of 2025.
TEST(FrontDesk, ChecksJudgeByTodayByDefault) {
    FakeDeskView view;
    TFrontDesk desk(view);
    desk.FormCreate();
    Type(desk, Good);
    const auto expiry = std::find_if(view.Checks.begin(), view.Checks.end(),
                                     [](const auto& c) { return c.Box == TBox::EXPIRE_DATE; });
    ASSERT_NE(expiry, view.Checks.end());
    EXPECT_EQ(expiry->Text, SExpired);
}

// A "%" starts a new swipe: boxes and checks are emptied, Copy disabled, and what was
// collected before it dropped.
TEST_F(FrontDeskTest, PercentClearsTheBoxesAndTheChecksAndDisablesCopy) {
    Type(desk, Good);
    view.Forget();
    Type(desk, u"AB%");
    EXPECT_EQ(desk.RawTextFromCard(), u"%");
    EXPECT_EQ(view.Boxes, NothingShown);
    EXPECT_TRUE(view.Checks.empty());
    EXPECT_FALSE(view.CopyEnabled);
    EXPECT_EQ(desk.ShownLicense(), nullptr);
    EXPECT_EQ(view.BoxOrder,
              (std::vector<TBox>{TBox::CID, TBox::SEX, TBox::BIRTHDATE, TBox::OWNERNAME,
                                 TBox::EXPIRE_DATE, TBox::DRIVING_NO, TBox::DRIVING_TYPE,
                                 TBox::ISSUE_BY}));
    // The next licence gets its own checks.
    Type(desk, SwipeWith(u"1112034563562", u"2701", u"20051216").substr(1));
    ASSERT_EQ(view.Checks.size(), 3u);
    EXPECT_EQ(view.Checks[0].Verdict, u"อายุ 21 ปี, Age 21");
    EXPECT_EQ(view.Checks[2].Verdict, desk::SCidValidVerdict);
}

// A swipe that never got its Enter, then a whole one: the whole one is shown, nothing of
// the first (its name, its birth date).
TEST_F(FrontDeskTest, SwipeCutShortThenAWholeOneShowsTheWholeOne) {
    Type(desk, u"%^ROE$JANE$MS.^^?;6007641234");
    Type(desk, Good);
    EXPECT_EQ(view.Boxes, GoodShown);
}

// While the layout is not English every key vanishes; back on English the next swipe shows.
TEST_F(FrontDeskTest, KeysVanishWhileTheLayoutIsNotEnglish) {
    for (const std::u16string_view language : {u"Thai", u"German", u""}) {
        view.Language = language;
        desk.InputLanguageChanged();
        const std::vector<bool> passed = Type(desk, Good);
        EXPECT_TRUE(std::none_of(passed.begin(), passed.end(), [](bool p) { return p; }));
        EXPECT_EQ(view.Boxes, NothingShown);
        EXPECT_FALSE(view.CopyEnabled);
        EXPECT_TRUE(desk.RawTextFromCard().empty());
    }
    view.Language = u"English";
    desk.InputLanguageChanged();
    Type(desk, Good);
    EXPECT_EQ(view.Boxes, GoodShown);
}

// No edit box has the focus (a button): the keys go their normal way, nothing is captured.
TEST_F(FrontDeskTest, KeysWithoutAnEditBoxFocusedAreNotCaptured) {
    const std::vector<bool> passed = Type(desk, Good, false);
    EXPECT_TRUE(std::all_of(passed.begin(), passed.end(), [](bool p) { return p; }));
    EXPECT_EQ(view.Boxes, NothingShown);
    EXPECT_TRUE(desk.RawTextFromCard().empty());
}

// The error box ends the key press: its Enter goes no further. The boxes keep what the "%"
// left, and the next swipe decodes.
TEST_F(FrontDeskTest, ImpossibleCardShowsTheErrorAndStopsItsKey) {
    Type(desk, ImpossibleBirthDateSwipe.substr(0, ImpossibleBirthDateSwipe.size() - 1));
    view.Forget();
    EXPECT_FALSE(desk.FormKeyPress(u'\r', true));
    EXPECT_EQ(view.Errors, std::vector<std::u16string>{u"Invalid argument to date encode"});
    EXPECT_EQ(view.Calls.back(), "error");
    EXPECT_EQ(view.Boxes, NothingShown);
    EXPECT_FALSE(view.CopyEnabled);
    EXPECT_TRUE(desk.RawTextFromCard().empty());
    Type(desk, Good);
    EXPECT_EQ(view.Boxes, GoodShown);
    EXPECT_EQ(view.Errors.size(), 1u);
}

// The next card typed at the open error box, after a licence shown and an impossible card:
// its first key, whichever track it starts, closes the box (a clerk's keys are the box's own),
// and the card is read whole from it: shown, or told not read as any swipe not read (the
// boxes emptied but for what it typed, the note, no Copy).
TEST_F(FrontDeskTest, ASwipeAtTheErrorBoxIsReadWhicheverTrackItStarts) {
    struct Case {
        std::u16string next;
        bool decoded;
    };
    const Case cases[] = {
        {Good, true},
        {u";" + Good, true},
        {u";6007640987654321098=270319921130?+2100 2 87654321 10000?\r", false},
        {u"+2100 2 87654321 10000?\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.next));
        Type(desk, Good);
        ASSERT_EQ(view.Boxes, GoodShown);
        view.FocusedBoxText.reset();
        view.Errors.clear();
        Type(desk, ImpossibleBirthDateSwipe);
        ASSERT_EQ(view.Errors.size(), 1u);
        // A clerk's keys are the box's own; the card's first key closes it and goes on.
        for (const char16_t key : {u' ', u'\r', u'A'}) {
            EXPECT_FALSE(desk.ClosesErrorBox(key));
        }
        EXPECT_TRUE(desk.ClosesErrorBox(c.next.front()));
        Type(desk, c.next);
        EXPECT_EQ(view.Errors.size(), 1u);
        if (c.decoded) {
            EXPECT_EQ(view.Boxes, GoodShown);
            EXPECT_TRUE(view.CopyEnabled);
            EXPECT_TRUE(view.NoteIdle);
        } else {
            EXPECT_EQ(view.Boxes, NothingShown);
            EXPECT_EQ(view.FocusedBoxText, c.next.substr(0, c.next.size() - 1));
            EXPECT_FALSE(view.CopyEnabled);
            EXPECT_EQ(desk.ShownLicense(), nullptr);
            EXPECT_EQ(view.Note, desk::TSwipeCapture::IncompleteNote);
            EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
        }
    }
}

// A swipe that ends without a whole card takes the licence off: the boxes and checks are
// emptied, the focused box shows what the swipe typed into it, Copy goes, and the status bar
// says so until the next swipe begins.
TEST_F(FrontDeskTest, SwipeNotReadTakesTheLicenseOff) {
    for (const std::u16string& failing : {Good.substr(1), std::u16string(u"abc\r")}) {
        Type(desk, Good);
        ASSERT_TRUE(view.CopyEnabled);
        view.Forget();
        view.FocusedBoxText.reset();
        Type(desk, failing);
        EXPECT_EQ(view.Boxes, NothingShown);
        EXPECT_EQ(view.FocusedBoxText, failing.substr(0, failing.size() - 1));
        EXPECT_TRUE(view.Checks.empty());
        EXPECT_FALSE(view.CopyEnabled);
        EXPECT_EQ(desk.ShownLicense(), nullptr);
        EXPECT_EQ(view.Note, desk::TSwipeCapture::IncompleteNote);
        EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
        desk.CopyLicense();
        EXPECT_FALSE(Called(view, "clipboard"));
        // The next swipe's first key takes the note away.
        Type(desk, u"%");
        EXPECT_TRUE(view.NoteIdle);
        EXPECT_EQ(view.Note, TFrontDesk::IdleNote());
        Type(desk, Good.substr(1));
        EXPECT_EQ(view.Boxes, GoodShown);
    }
}

// A lone Enter (a clerk's key in a box) is no swipe: the licence stays, nothing is said.
TEST_F(FrontDeskTest, LoneEnterKeepsTheLicense) {
    Type(desk, Good);
    view.Forget();
    Type(desk, u"\r");
    EXPECT_FALSE(Called(view, "box"));
    EXPECT_TRUE(view.CopyEnabled);
    EXPECT_TRUE(view.NoteIdle);
}

// The not-read note takes the copied note's place; the copy's time running out later does
// not take the not-read note away.
TEST_F(FrontDeskTest, NotReadNoteOutlastsTheCopiedNotesTime) {
    Type(desk, Good);
    desk.CopyLicense();
    ASSERT_EQ(view.NoteKind, desk::TNote::Copied);
    Type(desk, u"abc\r");
    EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
    desk.NoteTimeUp();
    EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
    EXPECT_EQ(view.Note, desk::TSwipeCapture::IncompleteNote);
}

// A line longer than any card: past the cap the keys go no further and the status bar says
// so at once; its Enter reads nothing, and the next card reads as always.
TEST_F(FrontDeskTest, RunawayLineIsNotCollected) {
    const std::u16string runaway =
        u'%' + std::u16string(desk::TSwipeCapture::MaxSwipeLength + 50, u'7');
    const std::vector<bool> passed = Type(desk, runaway);
    EXPECT_EQ(std::count(passed.begin(), passed.end(), true),
              std::ptrdiff_t(desk::TSwipeCapture::MaxSwipeLength));
    EXPECT_EQ(view.Note, desk::TSwipeCapture::TooLongNote);
    EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
    Type(desk, u"\r");
    EXPECT_TRUE(desk.RawTextFromCard().empty());
    EXPECT_EQ(view.Note, desk::TSwipeCapture::TooLongNote);
    Type(desk, Good);
    EXPECT_EQ(view.Boxes, GoodShown);
    EXPECT_TRUE(view.NoteIdle);
}

// Each "%" begins a swipe, and so does another track's start at a swipe's beginning: a window
// waiting in its error box tells by the count whether the next card began meanwhile.
TEST_F(FrontDeskTest, EachPercentBeginsASwipe) {
    const unsigned before = desk.SwipesBegun();
    Type(desk, u"ab\r");
    EXPECT_EQ(desk.SwipesBegun(), before);
    Type(desk, ImpossibleBirthDateSwipe);
    EXPECT_EQ(desk.SwipesBegun(), before + 1);
    Type(desk, u"%%");
    EXPECT_EQ(desk.SwipesBegun(), before + 3);
    // A card without track 1 begins at its ";".
    Type(desk, u"\r;6007640987654321098=270319921130?");
    EXPECT_EQ(desk.SwipesBegun(), before + 4);
}

// Copy hands on the row, its HTML table and the JSON tolvik-decode --checks writes for the
// same swipe on the same day; the status bar says so for a while, then the idle note returns.
TEST_F(FrontDeskTest, CopyPutsTheLicenseOnTheClipboardAndSaysSo) {
    Type(desk, Good);
    desk.CopyLicense();
    ASSERT_TRUE(view.Clipboard.has_value());
    EXPECT_EQ(view.Clipboard->Text, u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\tMR. JOHN DOE\t"
                                    u"ชาย\t15/05/1987\t2512\tชัยนาท");
    EXPECT_NE(view.Clipboard->Html.find("sdnum=\"1033;0;@\">1234567890123</td>"),
              std::string::npos);
    std::ifstream recorded(TOLVIK_TEST_DATA_DIR "/license-json.expected.jsonl");
    std::string firstLine;
    ASSERT_TRUE(std::getline(recorded, firstLine));
    EXPECT_EQ(view.ClipboardJson, firstLine);
    EXPECT_EQ(view.Note, u"คัดลอกแล้ว, Copied: MR. JOHN DOE 12345678");
    EXPECT_FALSE(view.NoteIdle);
    EXPECT_EQ(view.NoteTimer, TFrontDesk::CopiedNoteMs);
    EXPECT_EQ(TFrontDesk::CopiedNoteMs, 4000);
    desk.NoteTimeUp();
    EXPECT_EQ(view.Note, TFrontDesk::IdleNote());
    EXPECT_TRUE(view.NoteIdle);
}

// What Copy hands on is what the swipe showed, judged on the swipe's day.
TEST_F(FrontDeskTest, CopyHandsOnWhatTheSwipeShowed) {
    Type(desk, SwipeWith(u"1112034563562", u"2612", u"20051217"));
    desk.CopyLicense();
    const std::string json = view.ClipboardJson;
    EXPECT_NE(json.find("\"age\":20"), std::string::npos) << json;
    desk.SetReferenceDate(TDate{2027, 1, 1});
    view.Separator = u".";
    view.Clipboard.reset();
    desk.CopyLicense();
    EXPECT_EQ(view.ClipboardJson, json);
    EXPECT_NE(view.Clipboard->Text.find(u"\t17/12/2005\t"), std::u16string::npos);
}

// No licence shown, nothing copied: the clipboard is not touched, the status bar says nothing.
TEST_F(FrontDeskTest, NothingIsCopiedWhileNoLicenseIsShown) {
    const auto nothingCopied = [this](const char* when) {
        view.Forget();
        desk.CopyLicense();
        EXPECT_FALSE(Called(view, "clipboard")) << when;
        EXPECT_NE(view.NoteKind, desk::TNote::Copied) << when;
        EXPECT_FALSE(view.CopyEnabled) << when;
    };
    nothingCopied("before the first swipe");
    Type(desk, Good);
    Type(desk, u"%");
    nothingCopied("after a percent sign");
    Type(desk, u"abc\r");
    nothingCopied("after a swipe that did not decode");
    EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
    Type(desk, ImpossibleBirthDateSwipe);
    nothingCopied("after an impossible birth date");
}

// A clipboard another program holds: nothing is said to have been copied.
TEST_F(FrontDeskTest, RefusedClipboardShowsNoNote) {
    view.ClipboardRefuses = true;
    Type(desk, Good);
    desk.CopyLicense();
    EXPECT_TRUE(view.NoteIdle);
    EXPECT_FALSE(view.NoteTimer.has_value());
}

// --copy-on-read: each decoded licence goes to the clipboard once it is shown; a swipe that
// does not decode copies nothing.
TEST_F(FrontDeskTest, CopyOnReadCopiesEachDecodedLicense) {
    desk.SetCopyOnRead(true);
    Type(desk, SwipeWith(u"1112034563562", u"2701", u"20051216"));
    ASSERT_TRUE(view.Clipboard.has_value());
    EXPECT_NE(view.Clipboard->Text.find(u"\t1112034563562\t"), std::u16string::npos);
    EXPECT_FALSE(view.NoteIdle);
    const auto checks = std::find(view.Calls.begin(), view.Calls.end(), "checks");
    EXPECT_LT(checks, std::find(view.Calls.begin(), view.Calls.end(), "clipboard"));
    view.Forget();
    Type(desk, u"%abc\r");
    EXPECT_FALSE(Called(view, "clipboard"));
    // Without the option nothing is copied by itself.
    FakeDeskView plainView;
    TFrontDesk plain(plainView);
    plain.FormCreate();
    Type(plain, Good);
    EXPECT_FALSE(Called(plainView, "clipboard"));
}

// Each notification sets the indicator; each one naming Thai flashes the warning again.
TEST_F(FrontDeskTest, LayoutChangesSetTheIndicatorAndThaiWarns) {
    struct Case {
        std::u16string_view language;
        std::u16string_view indicator;
        bool warns;
    };
    for (const Case& c : {Case{u"Thai", u"KBD: THAI", true}, Case{u"Thai", u"KBD: THAI", true},
                          Case{u"German", u"KBD: GERMAN", false},
                          Case{u"English", u"KBD: ENGLISH", false}, Case{u"", u"KBD: ", false}}) {
        view.Language = c.language;
        view.Warnings.clear();
        desk.InputLanguageChanged();
        EXPECT_EQ(view.Indicator, c.indicator);
        ASSERT_EQ(view.Warnings.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(view.Warnings[0].first,
                      u"Keyboard Layout is not English\r\nPlease change keyboard layout to "
                      u"English.");
            EXPECT_EQ(view.Warnings[0].second, 515);
        }
    }
}

// A reader's keys by key code: captured whatever the layout, typed into the box only as the
// layout's own typing would be (English); Enter only decodes.
TEST_F(FrontDeskTest, ReaderKeysAreCapturedUnderAnyLayout) {
    const desk::TReaderKeyTable table = test::UsKeyTable();
    for (const std::u16string_view language : {u"English", u"Thai"}) {
        FakeDeskView view;
        view.Language = language;
        TFrontDesk desk(view);
        desk.FormCreate();
        // Not read by key code until told.
        desk.ReaderKey(test::Enter, true);
        EXPECT_EQ(desk.ReaderKeys(), nullptr);
        desk.EnableAnyLayout(table);
        for (const test::KeyEvent& key : test::ReaderTyping(table, Good)) {
            desk.ReaderKey(key.code, key.press);
        }
        EXPECT_EQ(view.Boxes, GoodShown);
        EXPECT_EQ(view.Typed, language == u"English" ? Good.substr(0, Good.size() - 1) : u"");
        EXPECT_FALSE(desk.ReaderKeys()->Shifted());
    }
}

// An English layout that does not type as the US one (a dead apostrophe, as under US
// International): its keys are not taken as typed, the reader's keys are read by key code
// instead, and its swipe reads whole; a US-typing English layout is read as typed.
TEST(FrontDesk, EnglishLayoutNotTypingAsUsIsReadByKeyCode) {
    const desk::TReaderKeyTable table = test::UsKeyTable();
    constexpr uint32_t Apostrophe = 40;
    for (const bool dead : {false, true}) {
        FakeDeskView view;
        view.LayoutKeys = [&](uint32_t code, bool shift) {
            return desk::TTypedKey{table.Characters[code][shift ? 1 : 0],
                                   dead && code == Apostrophe};
        };
        TFrontDesk desk(view);
        desk.SetReferenceDate(CheckDay);
        desk.FormCreate();
        EXPECT_FALSE(desk.ReadsKeyCodes());
        desk.SetUsLayout(table);
        EXPECT_FALSE(desk.AnyLayout());
        EXPECT_EQ(view.Indicator, u"KBD: ENGLISH");
        EXPECT_EQ(desk.ReadsKeyCodes(), dead) << dead;
        EXPECT_EQ(desk.Gate().AcceptsTyping(), !dead);
        if (dead) {
            // The layout's own characters would be the wrong ones: they are kept out.
            const std::vector<bool> passed = Type(desk, Good);
            EXPECT_TRUE(std::none_of(passed.begin(), passed.end(), [](bool p) { return p; }));
            for (const test::KeyEvent& key : test::ReaderTyping(table, Good)) {
                desk.ReaderKey(key.code, key.press);
            }
            EXPECT_EQ(view.Typed, Good.substr(0, Good.size() - 1));
        } else {
            Type(desk, Good);
        }
        EXPECT_EQ(view.Boxes, GoodShown);
        // Back on a layout that types as US, the keys are typed again.
        view.LayoutKeys = {};
        desk.InputLanguageChanged();
        EXPECT_FALSE(desk.ReadsKeyCodes());
    }
}

// A Shift held while the layout changes is no longer the reader's.
TEST(FrontDesk, LayoutChangeReleasesTheReadersShift) {
    const desk::TReaderKeyTable table = test::UsKeyTable();
    FakeDeskView view;
    TFrontDesk desk(view);
    desk.FormCreate();
    desk.EnableAnyLayout(table);
    desk.ReaderKey(test::LeftShift, true);
    ASSERT_TRUE(desk.ReaderKeys()->Shifted());
    desk.InputLanguageChanged();
    EXPECT_FALSE(desk.ReaderKeys()->Shifted());
}

// A swipe from the reader's own device: read whole whatever the layout and wherever the focus
// is, nothing typed into a box; one without a whole card is told not read.
TEST(FrontDesk, DeviceSwipeIsReadWithoutTyping) {
    for (const std::u16string_view language : {u"English", u"Thai"}) {
        FakeDeskView view;
        view.Language = language;
        TFrontDesk desk(view);
        desk.SetReferenceDate(CheckDay);
        desk.FormCreate();
        desk.DeviceSwipe(Good.substr(0, Good.size() - 1));
        EXPECT_EQ(view.Boxes, GoodShown);
        EXPECT_TRUE(view.Typed.empty());
        EXPECT_TRUE(view.CopyEnabled);
        desk.DeviceSwipe(u";6007641234567890123=2512?");
        EXPECT_EQ(view.Boxes, NothingShown);
        EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
        EXPECT_FALSE(view.CopyEnabled);
        // Nothing of it was typed into a box, so the focused one shows nothing of it either.
        EXPECT_EQ(view.FocusedBoxText, std::u16string());
    }
}

// A swipe that lost keys on the device's way is never read, nor joined to the next: the
// boxes are emptied, the note says so and Copy goes; the next whole swipe reads on its own.
TEST_F(FrontDeskTest, DeviceSwipeLostIsNotReadAndNotJoined) {
    desk.DeviceSwipe(Good.substr(0, Good.size() - 1));
    ASSERT_EQ(view.Boxes, GoodShown);
    view.Forget();
    // Half of the next card came through before its keys were lost.
    for (const char16_t c : std::u16string_view(u"%^ROE$JANE$MS.^^?;600764")) {
        desk.DeviceCharacter(c, false);
    }
    desk.DeviceSwipeLost();
    EXPECT_EQ(view.Boxes, NothingShown);
    EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
    EXPECT_EQ(view.Note, desk::TSwipeCapture::LostKeysNote);
    EXPECT_FALSE(view.CopyEnabled);
    EXPECT_TRUE(Called(view, "attention"));
    EXPECT_TRUE(desk.RawTextFromCard().empty());
    // The rest of the lost card, then a whole one: only the whole one is read.
    for (const char16_t c : std::u16string_view(u"1234567890123=2512?")) {
        desk.DeviceCharacter(c, false);
    }
    desk.DeviceSwipeLost();
    EXPECT_EQ(view.Boxes, NothingShown);
    desk.DeviceSwipe(Good.substr(0, Good.size() - 1));
    EXPECT_EQ(view.Boxes, GoodShown);
    EXPECT_EQ(view.NoteKind, desk::TNote::Idle);
}

// Part of a device swipe reached the program in front: the status bar says so, for a swipe
// read (told while it is read, or after it was shown) and for one not read, until the next
// swipe begins; the next swipe is its own.
TEST_F(FrontDeskTest, DeviceSwipeLeakedIsSaidUntilTheNextSwipeBegins) {
    const std::u16string keys = Good.substr(0, Good.size() - 1);
    const struct {
        const char* Name;
        std::function<void(TFrontDesk&)> Swipe;
        std::u16string_view Note;
        bool Shown;
    } cases[] = {
        {"told while it is read",
         [&](TFrontDesk& d) {
             d.DeviceCharacter(u'%', false);
             d.DeviceSwipeLeaked();
             d.DeviceSwipe(keys.substr(1));
         },
         TFrontDesk::LeakedNote, true},
        {"told after it was shown",
         [&](TFrontDesk& d) {
             d.DeviceSwipe(keys);
             d.DeviceSwipeLeaked();
         },
         TFrontDesk::LeakedNote, true},
        {"its keys lost on their way here",
         [&](TFrontDesk& d) {
             d.DeviceCharacter(u'%', false);
             d.DeviceCharacter(u'^', false);
             d.DeviceSwipeLeaked();
             d.DeviceSwipeLost();
         },
         TFrontDesk::LeakedNotReadNote, false},
        {"not read for want of track 1",
         [&](TFrontDesk& d) {
             d.DeviceCharacter(u';', false);
             d.DeviceSwipeLeaked();
             d.DeviceSwipe(u"600764");
         },
         TFrontDesk::LeakedNotReadNote, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        FakeDeskView view;
        TFrontDesk desk(view);
        desk.SetReferenceDate(CheckDay);
        desk.FormCreate();
        desk.SetRestingNote(u"Card reader 845E:0002 connected");
        test.Swipe(desk);
        EXPECT_EQ(view.Note, test.Note);
        EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
        EXPECT_EQ(view.Boxes, test.Shown ? GoodShown : NothingShown);
        EXPECT_TRUE(Called(view, "attention"));
        // The copy's time running out leaves the word as it is.
        desk.NoteTimeUp();
        EXPECT_EQ(view.Note, test.Note);
        // The next swipe begins: its own word, and the leak is not its.
        desk.DeviceCharacter(u'%', false);
        EXPECT_EQ(view.Note, u"Card reader 845E:0002 connected");
        desk.DeviceSwipe(keys.substr(1));
        EXPECT_EQ(view.Boxes, GoodShown);
        EXPECT_TRUE(view.NoteIdle);
    }
}

// --copy-on-read copies a swipe part of which reached the program in front, but the status bar
// says that, not the copy; a copy by hand shows its note for its time, then the word again.
TEST_F(FrontDeskTest, LeakedNoteTakesTheCopiedNotesPlace) {
    desk.SetCopyOnRead(true);
    desk.DeviceCharacter(u'%', false);
    desk.DeviceSwipeLeaked();
    desk.DeviceSwipe(Good.substr(1, Good.size() - 2));
    ASSERT_TRUE(view.Clipboard.has_value());
    EXPECT_EQ(view.Note, TFrontDesk::LeakedNote);
    EXPECT_EQ(view.NoteKind, desk::TNote::NotRead);
    desk.CopyLicense();
    EXPECT_EQ(view.NoteKind, desk::TNote::Copied);
    desk.NoteTimeUp();
    EXPECT_EQ(view.Note, TFrontDesk::LeakedNote);
    // Told after a copy on read: the word replaces the copy's note at once.
    view.Clipboard.reset();
    desk.DeviceSwipe(Good.substr(0, Good.size() - 1));
    ASSERT_TRUE(view.Clipboard.has_value());
    EXPECT_EQ(view.NoteKind, desk::TNote::Copied);
    desk.DeviceSwipeLeaked();
    EXPECT_EQ(view.Note, TFrontDesk::LeakedNote);
}

// A reader's character already read (the window's raw route takes the next card's "%" at the
// error box): captured as a reader's key.
TEST_F(FrontDeskTest, ReaderCharacterIsCapturedAsAReadersKey) {
    for (const char16_t c : Good) {
        desk.ReaderCharacter(c);
    }
    EXPECT_EQ(view.Boxes, GoodShown);
    EXPECT_EQ(view.Typed, Good.substr(0, Good.size() - 1));
}

// A key of the reader's own keyboard with the window in front: read once, and typed into
// the focused box as typing would be; the swipe's end asks for attention, before an error box.
TEST_F(FrontDeskTest, DeviceCharactersAreTypedOnlyWhereTheWindowHasTheKeyboard) {
    for (const bool typed : {true, false}) {
        view.Typed.clear();
        view.Forget();
        for (const char16_t c : Good) {
            desk.DeviceCharacter(c, typed);
        }
        EXPECT_EQ(view.Boxes, GoodShown);
        EXPECT_EQ(view.Typed, typed ? Good.substr(0, Good.size() - 1) : u"");
        EXPECT_EQ(std::count(view.Calls.begin(), view.Calls.end(), "attention"), 1);
    }
    view.Forget();
    for (const char16_t c : ImpossibleBirthDateSwipe) {
        desk.DeviceCharacter(c, false);
    }
    const auto attention = std::find(view.Calls.begin(), view.Calls.end(), "attention");
    EXPECT_LT(attention, std::find(view.Calls.begin(), view.Calls.end(), "error"));
}

// With --reader on Windows the status bar tells the reader's state at rest: after a copy's
// note and after a swipe not read, that state comes back, not the idle note.
TEST_F(FrontDeskTest, RestingNoteTakesTheIdleNotesPlace) {
    desk.SetRestingNote(u"Card reader 845E:0002 connected");
    EXPECT_EQ(view.Note, u"Card reader 845E:0002 connected");
    EXPECT_TRUE(view.NoteIdle);
    Type(desk, Good);
    desk.CopyLicense();
    EXPECT_FALSE(view.NoteIdle);
    desk.SetRestingNote(u"Card reader 845E:0002 not connected");
    EXPECT_EQ(view.NoteKind, desk::TNote::Copied);
    desk.NoteTimeUp();
    EXPECT_EQ(view.Note, u"Card reader 845E:0002 not connected");
    Type(desk, u"abc\r%");
    EXPECT_EQ(view.Note, u"Card reader 845E:0002 not connected");
}

// A typer that types nothing: it records what it was asked and ends when the test says.
class FakeTyper : public desk::TKeyTyper {
public:
    desk::TTypeTarget Focus{7, u"Guest form", false};
    struct Asked {
        desk::TTypeTarget Target;
        std::vector<desk::TTypeKey> Keys;
        int DelayMs;
    };
    std::vector<Asked> Typings;
    std::function<void(const desk::TTypingOutcome&)> Done;
    int FocusAsked = 0;

    desk::TTypeTarget FocusTarget() override {
        ++FocusAsked;
        return Focus;
    }
    void Type(const desk::TTypeTarget& target, std::vector<desk::TTypeKey> keys, int delayMs,
              std::function<void(const desk::TTypingOutcome&)> done) override {
        EXPECT_FALSE(Done) << "typing began while another was under way";
        Typings.push_back(Asked{target, std::move(keys), delayMs});
        Done = std::move(done);
    }
    void End(desk::TTypingEnd end) {
        auto done = std::exchange(Done, nullptr);
        ASSERT_TRUE(done);
        done(desk::TTypingOutcome{end, {}});
    }
};

class FrontDeskTypingTest : public FrontDeskTest {
protected:
    FakeTyper typer;

    void SetUp() override {
        FrontDeskTest::SetUp();
        const desk::TTemplateParse parse =
            desk::ParseTypeTemplate(u"{NAME}{TAB}{ID}{TAB}{BIRTH:DD/MM/BBBB}{ENTER}");
        ASSERT_TRUE(parse.Template);
        desk.SetTyping(typer, *parse.Template, 15);
    }
    static std::u16string Swipe(std::u16string_view swipe) {
        return std::u16string(swipe.substr(0, swipe.size() - 1));
    }
};

using TypeKind = desk::TTypeKey::TKind;

TEST_F(FrontDeskTypingTest, ALicenceReadWhileAnotherProgramIsInFrontIsTypedIntoIt) {
    desk.DeviceSwipe(Swipe(Good));
    EXPECT_EQ(view.Boxes, GoodShown);
    ASSERT_EQ(typer.Typings.size(), 1u);
    EXPECT_EQ(typer.Typings[0].Target, typer.Focus);
    EXPECT_EQ(typer.Typings[0].DelayMs, 15);
    EXPECT_EQ(typer.Typings[0].Keys,
              (std::vector<desk::TTypeKey>{{TypeKind::Text, u"MR. JOHN DOE", 0},
                                           {TypeKind::Tab, {}, 0},
                                           {TypeKind::Text, u"1234567890123", 0},
                                           {TypeKind::Tab, {}, 0},
                                           {TypeKind::Text, u"15/05/2530", 0},
                                           {TypeKind::Enter, {}, 0}}));
    EXPECT_TRUE(desk.Typing());
    view.Forget();
    typer.End(desk::TTypingEnd::Typed);
    EXPECT_FALSE(desk.Typing());
    EXPECT_EQ(view.Note, u"พิมพ์แล้ว, typed into Guest form");
    EXPECT_EQ(view.NoteKind, desk::TNote::Typing);
    EXPECT_FALSE(Called(view, "attention"));
}

// With our own window in front, or typed at it, the licence is only shown.
TEST_F(FrontDeskTypingTest, OurOwnWindowInFrontIsNeverTypedInto) {
    typer.Focus.Ours = true;
    desk.DeviceSwipe(Swipe(Good));
    EXPECT_EQ(view.Boxes, GoodShown);
    for (const char16_t c : Good) {
        desk.DeviceCharacter(c, true);
    }
    for (const char16_t c : Good) {
        EXPECT_TRUE(desk.FormKeyPress(c, true) || c == u'\r');
    }
    EXPECT_TRUE(typer.Typings.empty());
    EXPECT_EQ(typer.FocusAsked, 1); // the keys typed at our window never ask
}

// A second licence while the first is typed waits for it, then goes to where the focus was
// at its own Enter; never interleaved.
TEST_F(FrontDeskTypingTest, ASecondSwipeIsTypedAfterTheFirstEnds) {
    desk.DeviceSwipe(Swipe(Good));
    typer.Focus = desk::TTypeTarget{9, u"Other form", false};
    desk.DeviceSwipe(Swipe(SwipeWith(u"9876543210987", u"2701", u"19900101")));
    ASSERT_EQ(typer.Typings.size(), 1u);
    EXPECT_EQ(view.Boxes[static_cast<std::size_t>(TBox::CID)], u"9876543210987");
    typer.End(desk::TTypingEnd::FocusMoved);
    EXPECT_EQ(view.Note, u"หยุดพิมพ์, typing stopped: the focus moved");
    ASSERT_EQ(typer.Typings.size(), 2u);
    EXPECT_EQ(typer.Typings[1].Target.Title, u"Other form");
    EXPECT_EQ(typer.Typings[1].Keys[2].Text, u"9876543210987");
    EXPECT_EQ(typer.Typings[1].Keys[4].Text, u"01/01/2533");
    typer.End(desk::TTypingEnd::Typed);
    EXPECT_EQ(view.Note, u"พิมพ์แล้ว, typed into Other form");
}

// Only a licence that decoded, with every item the template names, is typed; what stops or
// cannot start typing is said, and the window asks for attention.
TEST_F(FrontDeskTypingTest, WhatIsNotTypedIsSaid) {
    // No birth date: the card lacks an item the template names.
    desk.DeviceSwipe(u"%^DOE$JOHN$MR.^^?;6007641234567890123=2512?+1100 1 12345678 10000?");
    EXPECT_EQ(view.Boxes[static_cast<std::size_t>(TBox::CID)], u"1234567890123");
    EXPECT_TRUE(typer.Typings.empty());
    EXPECT_EQ(view.Note, u"ไม่ได้พิมพ์, not typed: the card has no {BIRTH}");
    EXPECT_TRUE(Called(view, "attention"));
    // Not read, or impossible: nothing typed, the swipe's own note.
    desk.DeviceSwipe(u";6007641234567890123=2512?");
    desk.DeviceSwipe(Swipe(ImpossibleBirthDateSwipe));
    EXPECT_TRUE(typer.Typings.empty());
    // No window has the focus.
    typer.Focus = desk::TTypeTarget{};
    desk.DeviceSwipe(Swipe(Good));
    EXPECT_TRUE(typer.Typings.empty());
    EXPECT_EQ(view.Note, u"ไม่ได้พิมพ์, not typed: no program has the keyboard focus");
    // Each way typing ends without every key.
    typer.Focus = desk::TTypeTarget{7, u"Guest form", false};
    for (const auto& [end, note] :
         {std::pair{desk::TTypingEnd::ModifierHeld,
                    u"ไม่ได้พิมพ์, not typed: a Shift, Ctrl, Alt or logo key stayed held"},
          std::pair{desk::TTypingEnd::Elevated, u"ไม่ได้พิมพ์, cannot type into an elevated program"},
          std::pair{desk::TTypingEnd::Unreachable,
                    u"ไม่ได้พิมพ์, not typed: the program in front is not reached"}}) {
        desk.DeviceSwipe(Swipe(Good));
        view.Forget();
        typer.End(end);
        EXPECT_EQ(view.Note, note);
        EXPECT_TRUE(Called(view, "attention"));
    }
}

} // namespace
