// The main window's keys: the key preview that hands typed characters to the front desk
// before the focused box sees them, Tab and the accelerators, and a reader's keys from Raw
// Input (--any-layout).

#include "desk/RawKeyCapture.h"
#include "windows/RawReaderKeys.h"
#include "windows/TForm2.h"
#include "windows/WideText.h"

#include <algorithm>
#include <cwctype>

namespace tolvik::windows {

bool TForm2::IsBoxOfWindow(HWND control) const {
    return control != nullptr && std::find(FBoxes.begin(), FBoxes.end(), control) != FBoxes.end();
}

void TForm2::FormKeyPress(char16_t& Key) {
    if (!FDesk.FormKeyPress(Key, IsBoxOfWindow(GetFocus()))) {
        Key = 0;
    }
}

void TForm2::MoveFocus(bool forward) {
    const auto current = std::find(FTabOrder.begin(), FTabOrder.end(), GetFocus());
    const std::size_t count = FTabOrder.size();
    std::size_t next = 0;
    if (current != FTabOrder.end()) {
        const auto at = static_cast<std::size_t>(current - FTabOrder.begin());
        next = forward ? (at + 1) % count : (at + count - 1) % count;
    } else if (!forward) {
        next = count - 1;
    }
    // A disabled control (Copy without a licence) is passed over; the boxes never are.
    while (!IsWindowEnabled(FTabOrder[next])) {
        next = forward ? (next + 1) % count : (next + count - 1) % count;
    }
    SetFocus(FTabOrder[next]);
    if (IsBoxOfWindow(FTabOrder[next])) {
        SendMessageW(FTabOrder[next], EM_SETSEL, 0, -1);
    }
}

bool TForm2::TakeAccelerator(wchar_t letter) {
    // The buttons' accelerators, with Alt: the focus stays where it is.
    const wchar_t lower = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter)));
    if (lower == L'x') {
        Button1Click();
        return true;
    }
    if (lower == L'a') {
        Button3Click();
        return true;
    }
    if (lower == L'c') {
        CopyLicense();
        return true;
    }
    return false;
}

TRawInputRegistration& TForm2::RawInputRegistration() {
    if (FRawInputApi == nullptr) {
        FRawInputApi = &Win32RawInput();
    }
    if (FRawInput == nullptr) {
        FRawInput = std::make_unique<TRawInputRegistration>(*FRawInputApi, Handle());
    }
    return *FRawInput;
}

bool TForm2::EnableAnyLayout(const desk::TReaderKeyTable& usLayout) {
    if (!RawInputRegistration().Add(TRawInputUse::WindowKeys)) {
        return false;
    }
    FDesk.EnableAnyLayout(usLayout);
    return true;
}

bool TForm2::SetUsLayout(const desk::TReaderKeyTable& usLayout) {
    if (!RawInputRegistration().Add(TRawInputUse::WindowKeys)) {
        return false;
    }
    FDesk.SetUsLayout(usLayout);
    return true;
}

bool TForm2::EnableReader(desk::TReaderDeviceId reader, const desk::TReaderKeyTable& usLayout) {
    if (!RawInputRegistration().Add(TRawInputUse::Reader)) {
        return false;
    }
    FReaderDeviceKeys = std::make_unique<desk::TReaderKeys>(usLayout);
    FReaderDevice = std::make_unique<TReaderDeviceFilter>(reader, *FRawInputApi);
    FReaderDevice->FindAttached();
    if (FKeyboardHook == nullptr) {
        FKeyboardHook = &SystemKeyboardHook();
    }
    FKeyBlocker = std::make_unique<TReaderKeyBlocker>(*FKeyboardHook);
    FKeyBlocker->SetOnNews(
        [this](const TReaderKeyBlocker::TKeyNews& news) { ReaderKeyNews(news); });
    FKeyBlocker->SetOnAnswered([this] {
        try {
            HandSwipesOn();
        } catch (...) {
            ShowException(CurrentExceptionText());
        }
    });
    ShowReaderConnection();
    return true;
}

void TForm2::EnableTyping(const desk::TTypeOptions& options) {
    if (FTypingSystem == nullptr) {
        FTypingSystem = &Win32TypingSystem();
    }
    FPostedCalls = std::make_unique<TPostedCalls>(Handle(), PostedCallsMessage);
    FTyper = std::make_unique<TSendInputTyper>(*FTypingSystem, *FPostedCalls);
    FDesk.SetTyping(*FTyper, options.Template, options.DelayMs);
}

void TForm2::ShowReaderConnection() {
    FDesk.SetRestingNote(
        desk::ReaderConnectionNote(FReaderDevice->Reader(), FReaderDevice->Connected()));
    BlockReaderKeys();
}

void TForm2::BlockReaderKeys() {
    if (!FKeyBlocker->SetReaderConnected(FReaderDevice->Connected()) && !FKeyHookFailed) {
        // Reading goes on; only the program in front gets the reader's keys too.
        FKeyHookFailed = true;
        ShowException(u"The card reader's keys also reach the program in front: " +
                      FKeyboardHook->Error());
    }
}

void TForm2::InputDeviceChanged(WPARAM change, HANDLE device) {
    if (FReaderDevice != nullptr && FReaderDevice->DeviceChanged(change, device)) {
        ShowReaderConnection();
    }
}

void TForm2::ReaderKeyInput(LPARAM rawInput, bool foreground) {
    const std::optional<TRawKey> key = ReadRawKey(rawInput);
    if (key) {
        ReaderKey(*key, foreground);
    }
}

void TForm2::ReaderKey(const TRawKey& key, bool foreground) {
    // A key --type sent (this window's, or another tolvik-reader's): under Wine it comes from
    // the one keyboard, the reader's, but it is never read here, and the hook lets it through.
    if (key.Typed) {
        if (FKeyBlocker != nullptr && !foreground && FKeyboardHook->Installed() &&
            key.VirtualKey != 0) {
            FKeyBlocker->RawKey(key, false);
        }
        return;
    }
    const bool reader = FReaderDevice != nullptr && FReaderDevice->IsReader(key.Device);
    // A reader met by its first key, before its arrival notice: the hook asks about it too.
    if (reader && !FKeyboardHook->Installed() && !FKeyHookFailed) {
        ShowReaderConnection();
    }
    const unsigned swipe = reader ? FDeviceSwipes.Key(key.Press) : 0;
    // The keyboard hook asks about every key that goes to another program; without it the
    // reader's keys reach that program.
    if (FKeyBlocker != nullptr && !foreground) {
        if (FKeyboardHook->Installed()) {
            FKeyBlocker->RawKey(key, reader, swipe);
        } else if (reader) {
            FDeviceSwipes.Leaked(swipe);
        }
    }
    if (reader) {
        ReaderDeviceKey(key, foreground);
        // A raw event handed on while a question is answered: the desk waits for the answer
        // (an error box must not keep the program in front waiting).
        if (FKeyBlocker != nullptr && FKeyBlocker->Answering()) {
            PostMessageW(Handle(), HandSwipesOnMessage, 0, 0);
        } else {
            HandSwipesOn();
        }
        return;
    }
    const desk::TReaderKeys* readerKeys = FDesk.ReaderKeys();
    // Other keyboards' keys are read by key code only as they are typed into the window.
    if (!foreground || !ReadsKeyCodes() || key.Extended || key.MakeCode >= desk::EvdevKeyCount) {
        return;
    }
    // Shift is the reader's wherever the focus is in the window: set or cleared, never
    // toggled (a held key repeats its presses without releases).
    if (readerKeys->IsShiftKey(key.MakeCode)) {
        FDesk.ReaderKey(key.MakeCode, key.Press);
        return;
    }
    const bool shortcut = ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU) | GetKeyState(VK_LWIN) |
                            GetKeyState(VK_RWIN)) &
                           0x8000) != 0;
    if (!key.Press ||
        !desk::CaptureTakesKey(*readerKeys, key.MakeCode, shortcut, IsBoxOfWindow(GetFocus()))) {
        return;
    }
    // Decided now: the layout's own key-down of this key, which comes next, is dropped.
    ++FReadKeyDowns[key.MakeCode];
    FDesk.ReaderKey(key.MakeCode, true);
}

void TForm2::ReaderDeviceKey(const TRawKey& key, bool foreground) {
    if (key.Extended || key.MakeCode >= desk::EvdevKeyCount) {
        return;
    }
    if (FReaderDeviceKeys->IsShiftKey(key.MakeCode)) {
        FReaderDeviceKeys->Key(key.MakeCode, key.Press);
        return;
    }
    if (!key.Press || !FReaderDeviceKeys->IsReaderKey(key.MakeCode)) {
        return;
    }
    // While the window has the keyboard, the key's own key-down message comes next: it is
    // dropped, so that the swipe is read once, not also as typing.
    HWND focus = GetFocus();
    const bool typedHere =
        foreground && focus != nullptr && (focus == Handle() || IsChild(Handle(), focus));
    if (typedHere) {
        ++FReadKeyDowns[key.MakeCode];
    }
    const char16_t character = FReaderDeviceKeys->Key(key.MakeCode, true);
    if (character != 0) {
        FDeviceSwipes.Character(character, typedHere);
    }
}

void TForm2::HandSwipesOn() {
    const auto settled = [this](unsigned swipe) {
        return FKeyBlocker == nullptr || FKeyBlocker->Matcher().PendingOf(swipe) == 0;
    };
    while (const std::optional<TDeviceSwipes::TStep> step = FDeviceSwipes.Next(settled)) {
        switch (step->Kind) {
        case TDeviceSwipes::TStep::TKind::Character:
            FDesk.DeviceCharacter(step->Key, step->Typed);
            break;
        case TDeviceSwipes::TStep::TKind::Leaked:
            FDesk.DeviceSwipeLeaked();
            break;
        case TDeviceSwipes::TStep::TKind::Lost:
            FDesk.DeviceSwipeLost();
            break;
        }
    }
}

void TForm2::ReaderKeyNews(const TReaderKeyBlocker::TKeyNews& news) {
    // Noted now, as it comes (which swipe a lost key is of depends on what came so far); the
    // desk hears of it once the answers are given.
    if (news.Fate == TReaderKeyBlocker::TKeyNews::TFate::Leaked) {
        FDeviceSwipes.Leaked(news.Swipe);
    } else {
        FDeviceSwipes.Lost(news.Swipe);
    }
}

void TForm2::AskForAttention() {
    // Never the focus from the program in front: a minimised window only flashes its
    // taskbar button.
    if (IsIconic(Handle())) {
        FLASHWINFO flash{sizeof(flash), Handle(), FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    }
}

void TForm2::TypeIntoFocusedBox(char16_t character) {
    HWND focus = GetFocus();
    if (IsBoxOfWindow(focus)) {
        const wchar_t typed[2] = {static_cast<wchar_t>(character), L'\0'};
        SendMessageW(focus, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
    }
}

void TForm2::SetFocusedBoxText(const std::u16string& text) {
    HWND focus = GetFocus();
    if (IsBoxOfWindow(focus)) {
        SetWindowText(focus, text);
    }
}

bool TForm2::SwallowsReadKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    const TRawKey key = KeyOfKeyMessage(message.message, message.lParam);
    if (key.Extended || key.MakeCode >= desk::EvdevKeyCount || FReadKeyDowns[key.MakeCode] == 0) {
        return false;
    }
    --FReadKeyDowns[key.MakeCode];
    return true;
}

void TForm2::ForgetReaderKeys() {
    if (desk::TReaderKeys* readerKeys = FDesk.ReaderKeys()) {
        readerKeys->ReleaseShift();
    }
    FReadKeyDowns.fill(0);
}

bool TForm2::PreviewMessage(const MSG& message) {
    if (Handle() == nullptr || (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd))) {
        return false;
    }
    try {
        switch (message.message) {
        case WM_KEYDOWN: {
            if (SwallowsReadKey(message)) {
                return true;
            }
            const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // Ctrl+Shift+C copies wherever the focus is in the window, and is neither typed
            // into a box nor captured (translated, it would be a character).
            if (message.wParam == 'C' && control && shift && (GetKeyState(VK_MENU) & 0x8000) == 0) {
                CopyLicense();
                return true;
            }
            if (message.wParam == VK_TAB && !control) {
                MoveFocus(!shift);
                return true;
            }
            // Enter presses the focused button.
            if (message.wParam == VK_RETURN && IsButton(message.hwnd)) {
                Click(message.hwnd);
                return true;
            }
            return false;
        }
        case WM_CHAR: {
            char16_t key = static_cast<char16_t>(message.wParam);
            FormKeyPress(key);
            return key == 0;
        }
        case WM_SYSCHAR:
            return TakeAccelerator(static_cast<wchar_t>(message.wParam));
        default:
            return false;
        }
    } catch (...) {
        ShowException(CurrentExceptionText());
    }
    return true;
}

} // namespace tolvik::windows
