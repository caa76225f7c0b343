#pragma once

#include "tests/windows/FakeKeyboardHook.h"
#include "tests/windows/FakeRawInput.h"
#include "tests/windows/FormFixture.h"
#include "windows/hook/KeyHookProtocol.h"

#include <functional>
#include <utility>
#include <vector>

namespace tolvik::windows::test {

// The window with --reader on synthetic devices: a reader and another keyboard plugged in,
// the hook a fake, the program in front's questions asked by the test.
inline const HANDLE OtherKeyboard = Device(1);
inline const HANDLE Reader = Device(2);

class ReaderFixture : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        Api.Plug(OtherKeyboard, OtherKeyboardPath);
        Api.Plug(Reader, ReaderPath);
        Form->SetRawInput(Api);
        Form->SetKeyboardHook(Hook);
    }

    // Keys as Raw Input hands them while another program is in front.
    void InTheBackground(const std::vector<TRawKey>& keys) {
        for (const TRawKey& key : keys) {
            Form->ReaderKey(key, false);
        }
    }
    // Keys typed into the program in front: Raw Input hands each to the window, then that
    // program's hook asks about it; the window reads a swipe once its keys are accounted for.
    void SwipeInTheBackground(const std::vector<TRawKey>& keys) {
        for (const TRawKey& key : keys) {
            Form->ReaderKey(key, false);
            if (Hook.Installed()) {
                Blocked(key);
            }
        }
        Pump();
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
        SwipeInTheBackground(ReaderKeysOf(GoodSwipe + u"\r", device));
        EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    }

    // The program in front asks about a key message through the hook: blocked or not.
    bool Blocked(const TRawKey& key) {
        const LPARAM flags = static_cast<LPARAM>(key.MakeCode << 16) | 1 |
                             (key.Press ? 0 : static_cast<LPARAM>(0xc0000000u));
        return SendMessageW(Form->KeyBlocker()->Handle(), keyhook::QueryMessage, key.VirtualKey,
                            flags) == keyhook::BlockAnswer;
    }

    // The hook's question with its number, as the hook asks it; and the hook's word,
    // posted, that it let the key of that question through without an answer.
    static LPARAM FlagsOf(const TRawKey& key) {
        return static_cast<LPARAM>(key.MakeCode << 16) | 1 |
               (key.Press ? 0 : static_cast<LPARAM>(0xc0000000u));
    }
    bool AskedAs(const TRawKey& key, uint32_t number) {
        return SendMessageW(Form->KeyBlocker()->Handle(), keyhook::QueryMessage,
                            keyhook::QuestionWParam(key.VirtualKey, number),
                            keyhook::QuestionLParam(FlagsOf(key), AskingProcess)) ==
               keyhook::BlockAnswer;
    }
    void PassedWithoutAnswer(const TRawKey& key, uint32_t number) {
        PostMessageW(Form->KeyBlocker()->Handle(), keyhook::PassedMessage,
                     keyhook::QuestionWParam(key.VirtualKey, number),
                     keyhook::QuestionLParam(FlagsOf(key), AskingProcess));
    }
    // The blocker's clock and its wait for raw input, in the test's hands.
    void InjectClock() {
        Form->KeyBlocker()->SetClock([this] { return Now; });
        Form->KeyBlocker()->SetWaitForRawInput([this](uint64_t ms) {
            if (DuringWait) {
                std::exchange(DuringWait, {})();
            } else {
                Now += ms;
            }
        });
    }

    static constexpr DWORD AskingProcess = 4242;
    TFakeRawInput Api;
    TFakeKeyboardHook Hook;
    uint64_t Now = 5000;
    // What happens while the blocker waits for a raw event that is late.
    std::function<void()> DuringWait;
};

} // namespace tolvik::windows::test
