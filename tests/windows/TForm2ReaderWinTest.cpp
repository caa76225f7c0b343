// --reader in the window: the card reader's own keyboard read from Raw Input whatever program
// is in front, on synthetic devices (Wine has one keyboard): another keyboard's keys are not
// taken, the reader is followed as it comes and goes, a swipe with the window in front is
// read once, and typing works as before.

#include "tests/windows/ReaderFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace tolvik::windows::test {
namespace {

const std::u16string Connected = desk::ReaderConnectionNote(ReaderId, true);
const std::u16string NotConnected = desk::ReaderConnectionNote(ReaderId, false);

TEST_F(ReaderFixture, ASwipeFromTheReaderFillsTheBoxesWhileAnotherProgramIsInFront) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    SwipeInTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Form->StatusBarText(), desk::ReaderConnectionNote(ReaderId, true));
}

TEST_F(ReaderFixture, AnotherKeyboardsKeysAreNotTaken) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    InTheBackground(ReaderKeysOf(GoodSwipe + u"\r", OtherKeyboard));
    // Nor keys a program made, which come from no device.
    InTheBackground(ReaderKeysOf(GoodSwipe + u"\r", nullptr));
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>(desk::BoxCount));
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"");
}

TEST_F(ReaderFixture, TheReadersShiftIsItsOwn) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    // Shift held on the desk's keyboard does not shift the reader's keys.
    InTheBackground({{42, true, false, OtherKeyboard}});
    InTheBackground(ReaderKeysOf(u"%5", Reader));
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"%5");
}

TEST_F(ReaderFixture, ASwipeWithTheWindowInFrontIsReadOnce) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    InFront(ReaderKeysOf(GoodSwipe, Reader));
    EXPECT_EQ(Form->Capture().RawTextFromCard(), GoodSwipe);
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()), GoodSwipe);
    InFront(ReaderKeysOf(u"\r", Reader));
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ReaderFixture, TypingIntoTheWindowWorksAsBefore) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    // Another keyboard's key goes the layout's way: its key-down is translated and typed.
    InFront({{8, true, false, OtherKeyboard}, {8, false, false, OtherKeyboard}});
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()), u"7");
    Swipe(GoodSwipe);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

TEST_F(ReaderFixture, AReaderNotPluggedInIsReadOnceItArrives) {
    Api.Unplug(Reader);
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    EXPECT_EQ(Form->StatusBarText(), NotConnected);
    PlugInAndSwipe(Device(9));
}

TEST_F(ReaderFixture, AReaderUnpluggedAndPluggedInAgainIsFollowed) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    EXPECT_EQ(Form->StatusBarText(), Connected);
    Api.Unplug(Reader);
    DeviceChange(GIDC_REMOVAL, Reader);
    EXPECT_EQ(Form->StatusBarText(), NotConnected);
    // Another keyboard coming changes nothing.
    Api.Plug(Device(5), OtherKeyboardPath);
    DeviceChange(GIDC_ARRIVAL, Device(5));
    EXPECT_EQ(Form->StatusBarText(), NotConnected);
    PlugInAndSwipe(Device(10));
}

TEST_F(ReaderFixture, AnyLayoutAndReaderShareOneRegistrationThatReadsInTheBackground) {
    ASSERT_TRUE(Form->EnableAnyLayout(UsReaderKeyTable()));
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    const std::vector<RAWINPUTDEVICE> registered = Api.Registered();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].dwFlags, DWORD{RIDEV_INPUTSINK | RIDEV_DEVNOTIFY});
    EXPECT_EQ(registered[0].hwndTarget, Form->Handle());
    // --any-layout still reads only what is typed into the window, not another keyboard's
    // keys in the background.
    SwipeInTheBackground(ReaderKeysOf(u"%5", OtherKeyboard));
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"");
    SwipeInTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

TEST_F(ReaderFixture, ARegistrationThatReplacedOursIsMadeAgainWhenTheWindowIsActivated) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    Api.Register({1, 6, 0, nullptr});
    ASSERT_FALSE(Form->RawInput()->IsOurs());
    SendMessageW(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(Form->RawInput()->IsOurs());
}

TEST_F(ReaderFixture, AMinimisedWindowReadsTheSwipeAndStaysMinimised) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    ShowWindow(Form->Handle(), SW_MINIMIZE);
    Pump();
    SwipeInTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
    Pump();
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_TRUE(IsIconic(Form->Handle()));
}

TEST_F(ReaderFixture, TheKeyboardHookIsHeldWhileTheReaderIsConnected) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    EXPECT_TRUE(Hook.Installed());
    EXPECT_EQ(Hook.AnswerWindow, Form->KeyBlocker()->Handle());
    Api.Unplug(Reader);
    DeviceChange(GIDC_REMOVAL, Reader);
    EXPECT_FALSE(Hook.Installed());
    PlugInAndSwipe(Device(11));
    EXPECT_TRUE(Hook.Installed());
    EXPECT_EQ(Hook.Installs, 2);
    // And the program's end removes it.
    Form.reset();
    EXPECT_FALSE(Hook.Installed());
}

TEST_F(ReaderFixture, AnAbsentReaderHoldsNoHookUntilItsFirstKey) {
    Api.Unplug(Reader);
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    EXPECT_FALSE(Hook.Installed());
    // A key may come before the reader's arrival notice.
    Api.Plug(Device(12), ReaderPath);
    InTheBackground(ReaderKeysOf(u"%", Device(12)));
    EXPECT_TRUE(Hook.Installed());
    EXPECT_EQ(Form->StatusBarText(), Connected);
}

TEST_F(ReaderFixture, TheReadersKeysAreKeptFromTheProgramInFrontAndOtherKeysReachIt) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    const std::vector<TRawKey> reader = ReaderKeysOf(u"%5?", Reader);
    const std::vector<TRawKey> other = ReaderKeysOf(u"7", OtherKeyboard);
    const std::vector<TRawKey> program = ReaderKeysOf(u"8", nullptr);
    // The desk's keyboard types while the reader's keys go to another program.
    InTheBackground({reader[0], reader[1], other[0], program[0], reader[2], other[1], program[1]});
    InTheBackground({reader.begin() + 3, reader.end()});
    for (const TRawKey& key :
         {reader[0], reader[1], other[0], program[0], reader[2], other[1], program[1]}) {
        EXPECT_EQ(Blocked(key), key.Device == Reader) << key.MakeCode << " " << key.Press;
    }
    for (auto key = reader.begin() + 3; key != reader.end(); ++key) {
        EXPECT_TRUE(Blocked(*key)) << key->MakeCode;
    }
    EXPECT_EQ(Form->KeyBlocker()->Matcher().Pending(), 0u);
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"%5?");
}

TEST_F(ReaderFixture, KeysTypedIntoTheWindowAreNotAskedAbout) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    InFront(ReaderKeysOf(u"%5", Reader));
    EXPECT_EQ(Form->KeyBlocker()->Matcher().Pending(), 0u);
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"%5");
}

TEST_F(ReaderFixture, AHookThatCannotBeInstalledIsSaidOnceAndTheReaderIsStillRead) {
    Hook.Refuse = true;
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0],
              u"The card reader's keys also reach the program in front: the hook was refused");
    Api.Unplug(Reader);
    DeviceChange(GIDC_REMOVAL, Reader);
    PlugInAndSwipe(Device(13));
    EXPECT_EQ(Errors.size(), 1u);
}

// A swipe typed into the program in front is read once that program's hook has asked about
// its keys: until then a key of it may still reach that program, or never have come here.
TEST_F(ReaderFixture, ASwipeIsReadOnceTheProgramInFrontAskedAboutItsKeys) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    const std::vector<TRawKey> keys = ReaderKeysOf(GoodSwipe + u"\r", Reader);
    InTheBackground(keys);
    Pump();
    EXPECT_EQ(Form->Capture().RawTextFromCard(), GoodSwipe);
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>(desk::BoxCount));
    for (const TRawKey& key : keys) {
        EXPECT_TRUE(Blocked(key));
    }
    Pump();
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_EQ(Form->StatusBarText(), Connected);
}

// What became of a swipe's keys in the program in front, as the status bar says it: read with
// a key answered too late, with one no question came for in time (a program the hook does not
// reach), or without the hook; not read when a key never came here, and the next swipe is
// read on its own.
TEST_F(ReaderFixture, WhatReachedTheProgramInFrontIsSaid) {
    using TSwipeWay = std::function<void(const std::vector<TRawKey>&)>;
    const struct {
        const char* Name;
        TSwipeWay Way;
        bool Read;
        bool NoHook = false;
    } cases[] = {
        {"a key answered too late",
         [this](const std::vector<TRawKey>& keys) {
             for (uint32_t i = 0; i < keys.size(); ++i) {
                 Form->ReaderKey(keys[i], false);
                 EXPECT_TRUE(AskedAs(keys[i], i + 1));
                 if (i == 10) {
                     PassedWithoutAnswer(keys[i], i + 1);
                 }
             }
         },
         true},
        {"no question for it in time",
         [this](const std::vector<TRawKey>& keys) {
             InTheBackground(keys);
             Pump();
             EXPECT_EQ(BoxTexts(), std::vector<std::u16string>(desk::BoxCount));
             Now += TReaderKeyMatcher::KeepMs + 1;
             Form->KeyBlocker()->Expire();
         },
         true},
        {"no hook", [this](const std::vector<TRawKey>& keys) { InTheBackground(keys); }, true,
         true},
        {"a key that never came here",
         [this](const std::vector<TRawKey>& keys) {
             for (uint32_t i = 0; i < keys.size(); ++i) {
                 // The press and release of ";" went to the program in front only.
                 if (keys[i].MakeCode != 39) {
                     Form->ReaderKey(keys[i], false);
                 }
                 AskedAs(keys[i], i + 1);
             }
         },
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        Form.reset();
        FormFixture::SetUp();
        Form->SetRawInput(Api);
        Form->SetKeyboardHook(Hook);
        Hook.Refuse = test.NoHook;
        ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
        InjectClock();
        // The hook refused says so once (its own test's matter).
        EXPECT_EQ(Errors.size(), test.NoHook ? 1u : 0u);
        Errors.clear();
        test.Way(ReaderKeysOf(GoodSwipe + u"\r", Reader));
        Pump();
        EXPECT_EQ(Form->Capture().LicenseShown(), test.Read);
        EXPECT_EQ(WindowText(Form->EdtCID()), test.Read ? u"1234567890123" : u"");
        EXPECT_EQ(Form->StatusBarText(),
                  test.Read ? desk::TFrontDesk::LeakedNote : desk::TFrontDesk::LeakedNotReadNote);
        if (test.NoHook) {
            Hook.Refuse = false;
            ASSERT_TRUE(Form->KeyBlocker()->SetReaderConnected(true));
        }
        SwipeInTheBackground(ReaderKeysOf(ValidCidSwipe + u"\r", Reader));
        EXPECT_EQ(WindowText(Form->EdtCID()), u"1234567890121");
        EXPECT_EQ(Form->StatusBarText(), Connected);
        EXPECT_TRUE(Errors.empty());
    }
}

// An impossible card whose Enter is accounted for while the program in front's question for
// the next key is answered: the error box opens once the answer is given, never while that
// program waits.
TEST_F(ReaderFixture, TheErrorBoxNeverOpensWhileTheProgramInFrontWaits) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    InjectClock();
    const std::vector<TRawKey> keys = ReaderKeysOf(ImpossibleBirthDateSwipe + u"\r", Reader);
    for (auto key = keys.begin(); key + 1 != keys.end(); ++key) {
        Form->ReaderKey(*key, false);
        EXPECT_TRUE(Blocked(*key));
    }
    // The Enter's release: its raw event comes while its question waits for it.
    std::size_t errorsDuringTheAnswer = 1;
    DuringWait = [&] {
        Form->ReaderKey(keys.back(), false);
        errorsDuringTheAnswer = Errors.size();
    };
    EXPECT_TRUE(Blocked(keys.back()));
    EXPECT_EQ(errorsDuringTheAnswer, 0u);
    Pump();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], u"Invalid argument to date encode");
}

TEST_F(ReaderFixture, WithoutTheOptionTheStatusBarKeepsItsNote) {
    EXPECT_EQ(Form->StatusBarText(), Form->StatusNote());
    EXPECT_EQ(Form->StatusBarText().rfind(u"Tolvik Thai Driving License Reader ", 0), 0u);
    EXPECT_EQ(Form->RawInput(), nullptr);
    EXPECT_EQ(Form->KeyBlocker(), nullptr);
}

} // namespace
} // namespace tolvik::windows::test
