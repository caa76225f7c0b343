// --reader in the window: the card reader's own keyboard read from Raw Input whatever program
// is in front, on synthetic devices (Wine has one keyboard): another keyboard's keys are not
// taken, the reader is followed as it comes and goes, a swipe with the window in front is
// read once, and typing works as before.

#include "tests/windows/FakeRawInput.h"
#include "tests/windows/FormFixture.h"

#include <gtest/gtest.h>

namespace tolvik::windows::test {
namespace {

const HANDLE OtherKeyboard = Device(1);
const HANDLE Reader = Device(2);

class ReaderFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        Api.Plug(OtherKeyboard, OtherKeyboardPath);
        Api.Plug(Reader, ReaderPath);
        Form->SetRawInput(Api);
    }

    // Keys as Raw Input hands them while another program is in front.
    void InTheBackground(const std::vector<TRawKey>& keys) {
        for (const TRawKey& key : keys) {
            Form->ReaderKey(key, false);
        }
    }

    // Keys typed while the window is in front: Raw Input's key first, then the key-down
    // message the layout's translation makes its character of.
    void InFront(const std::vector<TRawKey>& keys) {
        for (const TRawKey& key : keys) {
            Form->ReaderKey(key, true);
            const UINT virtualKey = MapVirtualKeyW(key.MakeCode, MAPVK_VSC_TO_VK);
            const LPARAM lParam =
                static_cast<LPARAM>(key.MakeCode << 16) | 1 | (key.Press ? 0 : (3 << 30));
            PostMessageW(GetFocus(), key.Press ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam);
            Pump();
        }
    }

    void DeviceChange(WPARAM change, HANDLE device) {
        SendMessageW(Form->Handle(), WM_INPUT_DEVICE_CHANGE, change,
                     reinterpret_cast<LPARAM>(device));
    }

    // The reader plugged in with a new handle: the status bar says so and its swipe is read.
    void PlugInAndSwipe(HANDLE device) {
        Api.Plug(device, ReaderPath);
        DeviceChange(GIDC_ARRIVAL, device);
        EXPECT_EQ(Form->StatusBarText(), desk::ReaderConnectionNote(ReaderId, true));
        InTheBackground(ReaderKeysOf(GoodSwipe + u"\r", device));
        EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    }

    TFakeRawInput Api;
};

const std::u16string Connected = desk::ReaderConnectionNote(ReaderId, true);
const std::u16string NotConnected = desk::ReaderConnectionNote(ReaderId, false);

TEST_F(ReaderFixture, ASwipeFromTheReaderFillsTheBoxesWhileAnotherProgramIsInFront) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    InTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_TRUE(Errors.empty());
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
    InTheBackground(ReaderKeysOf(u"%5", OtherKeyboard));
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"");
    InTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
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
    InTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
    Pump();
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_TRUE(IsIconic(Form->Handle()));
}

TEST_F(ReaderFixture, WithoutTheOptionTheStatusBarKeepsItsNote) {
    EXPECT_EQ(Form->StatusBarText(), Form->StatusNote());
    EXPECT_EQ(Form->StatusBarText().rfind(u"Tolvik Thai Driving License Reader ", 0), 0u);
    EXPECT_EQ(Form->RawInput(), nullptr);
}

} // namespace
} // namespace tolvik::windows::test
