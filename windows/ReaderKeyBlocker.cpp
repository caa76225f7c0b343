#include "windows/ReaderKeyBlocker.h"

#include "windows/hook/KeyHookProtocol.h"

#include <algorithm>
#include <utility>

namespace tolvik::windows {

namespace {

void WaitForRawInput(uint64_t ms) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), QS_RAWINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_INPUT, WM_INPUT, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

// Counts the answers being given, also when one ends with an exception.
struct TAnsweringNow {
    explicit TAnsweringNow(int& answering) : Answering(answering) { ++Answering; }
    ~TAnsweringNow() { --Answering; }
    TAnsweringNow(const TAnsweringNow&) = delete;
    TAnsweringNow& operator=(const TAnsweringNow&) = delete;
    int& Answering;
};

} // namespace

TReaderKeyBlocker::TReaderKeyBlocker(TKeyboardHook& hook)
    : FHook(hook), FClock(&GetTickCount64), FWait(&WaitForRawInput) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TReaderKeyBlocker::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
    FHandle =
        CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TReaderKeyBlocker::~TReaderKeyBlocker() {
    // No program asks any more before the window that answers goes.
    FHook.Remove();
    DestroyWindow(FHandle);
}

bool TReaderKeyBlocker::SetReaderConnected(bool connected) {
    if (!connected) {
        FHook.Remove();
        return true;
    }
    return FHook.Installed() || FHook.Install(FHandle);
}

void TReaderKeyBlocker::RawKey(const TRawKey& key, bool reader, unsigned swipe) {
    FMatcher.RawKey(key.VirtualKey, key.Press, reader, FClock(), swipe);
    TakeForgotten();
    if (!FTimer) {
        FTimer = SetTimer(FHandle, ExpireTimer, ExpireEveryMs, nullptr) != 0;
    }
    Announce();
}

bool TReaderKeyBlocker::Blocks(WPARAM wParam, LPARAM lParam) {
    const keyhook::TKeyQuestion question = keyhook::ReadQuestion(wParam, lParam);
    // Told first that its key went through (the question came after the hook gave up).
    if (const TAnswer* answer = AnswerOf(question.Id)) {
        return answer->Blocked;
    }
    const TAnsweringNow answering(FAnswering);
    const uint64_t asked = FClock();
    TMatchedKey matched;
    TKeyVerdict verdict = TKeyVerdict::Wait;
    for (;;) {
        const uint64_t now = FClock();
        verdict = FMatcher.Match(question.VirtualKey, question.Press, asked, now, &matched);
        if (verdict != TKeyVerdict::Wait) {
            break;
        }
        FWait(asked + TReaderKeyMatcher::LateMs - now);
    }
    const bool blocked = verdict == TKeyVerdict::Block;
    Remember(question.Id, blocked, matched);
    Account(matched, !blocked);
    return blocked;
}

void TReaderKeyBlocker::KeyPassed(WPARAM wParam, LPARAM lParam) {
    const keyhook::TKeyQuestion question = keyhook::ReadQuestion(wParam, lParam);
    if (TAnswer* answer = AnswerOf(question.Id)) {
        if (answer->Blocked && answer->Swipe != 0) {
            Tell(TKeyNews::TFate::Leaked, answer->Swipe);
        }
        answer->Blocked = false;
        Announce();
        return;
    }
    // Never answered (the system dropped the question once the hook gave up on it): matched
    // now, as the question would have been, with what raw input has come meanwhile.
    FWait(0);
    const uint64_t now = FClock();
    TMatchedKey matched;
    FMatcher.Match(question.VirtualKey, question.Press, now - TReaderKeyMatcher::LateMs, now,
                   &matched);
    Remember(question.Id, false, matched);
    Account(matched, true);
}

void TReaderKeyBlocker::Expire() {
    FMatcher.Expire(FClock());
    TakeForgotten();
    if (FMatcher.Pending() == 0 && FTimer) {
        KillTimer(FHandle, ExpireTimer);
        FTimer = false;
    }
    Announce();
}

TReaderKeyBlocker::TAnswer* TReaderKeyBlocker::AnswerOf(uint64_t id) {
    if (id == 0) {
        return nullptr;
    }
    const auto answer = std::find_if(FAnswers.begin(), FAnswers.end(),
                                     [id](const TAnswer& known) { return known.Id == id; });
    return answer == FAnswers.end() ? nullptr : &*answer;
}

void TReaderKeyBlocker::Remember(uint64_t id, bool blocked, const TMatchedKey& matched) {
    if (id == 0) {
        return; // a question without a number cannot be told of again
    }
    const uint64_t now = FClock();
    while (!FAnswers.empty() &&
           (FAnswers.size() >= AnswerCapacity || now - FAnswers.front().Time > AnswerKeepMs)) {
        FAnswers.pop_front();
    }
    FAnswers.push_back({id, blocked, matched.Reader ? matched.Swipe : 0, now});
}

void TReaderKeyBlocker::Account(const TMatchedKey& matched, bool passed) {
    switch (matched.Found) {
    case TMatchedKey::TFound::Waiting:
        if (matched.Reader) {
            FChanged = true;
            if (passed && matched.Swipe != 0) {
                Tell(TKeyNews::TFate::Leaked, matched.Swipe);
            }
        }
        break;
    case TMatchedKey::TFound::Forgotten:
        break; // told when it was forgotten
    case TMatchedKey::TFound::Packet:
        break; // a program's characters: never the reader's
    case TMatchedKey::TFound::None:
        Tell(TKeyNews::TFate::Lost, FMatcher.OldestPendingSwipe());
        break;
    }
    TakeForgotten();
    Announce();
}

void TReaderKeyBlocker::TakeForgotten() {
    for (const unsigned swipe : FMatcher.TakeForgottenSwipes()) {
        // No question came for it in time: the program it went to has it.
        Tell(TKeyNews::TFate::Leaked, swipe);
    }
}

void TReaderKeyBlocker::Tell(TKeyNews::TFate fate, unsigned swipe) {
    FChanged = true;
    if (FOnNews) {
        FOnNews({fate, swipe});
    }
}

void TReaderKeyBlocker::Announce() {
    if (FChanged && !FAnnounced) {
        FAnnounced = PostMessageW(FHandle, NewsMessage, 0, 0) != 0;
    }
}

void TReaderKeyBlocker::Answered() {
    FAnnounced = false;
    FChanged = false;
    if (FOnAnswered) {
        FOnAnswered();
    }
}

LRESULT CALLBACK TReaderKeyBlocker::WindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    auto* blocker = reinterpret_cast<TReaderKeyBlocker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (blocker == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case keyhook::QueryMessage:
        // Asked from another program's hook: whatever goes wrong here, its key passes.
        try {
            return blocker->Blocks(wParam, lParam) ? keyhook::BlockAnswer : 0;
        } catch (...) {
            return 0;
        }
    case keyhook::PassedMessage:
        blocker->KeyPassed(wParam, lParam);
        return 0;
    case NewsMessage:
        blocker->Answered();
        return 0;
    case WM_TIMER:
        if (wParam == ExpireTimer) {
            blocker->Expire();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace tolvik::windows
