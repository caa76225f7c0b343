#include "windows/ReaderKeyBlocker.h"

#include "windows/hook/KeyHookProtocol.h"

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

void TReaderKeyBlocker::RawKey(const TRawKey& key, bool reader) {
    FMatcher.RawKey(key.VirtualKey, key.Press, reader, FClock());
}

bool TReaderKeyBlocker::Blocks(WPARAM wParam, LPARAM lParam) {
    const auto virtualKey = static_cast<uint16_t>(wParam);
    // The keystroke flags' transition bit: set for a release.
    const bool press = (lParam & 0x80000000) == 0;
    const uint64_t asked = FClock();
    for (;;) {
        const uint64_t now = FClock();
        const TKeyVerdict verdict = FMatcher.Match(virtualKey, press, asked, now);
        if (verdict != TKeyVerdict::Wait) {
            return verdict == TKeyVerdict::Block;
        }
        FWait(asked + TReaderKeyMatcher::LateMs - now);
    }
}

LRESULT CALLBACK TReaderKeyBlocker::WindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    auto* blocker = reinterpret_cast<TReaderKeyBlocker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == keyhook::QueryMessage && blocker != nullptr) {
        // Asked from another program's hook: whatever goes wrong here, its key passes.
        try {
            return blocker->Blocks(wParam, lParam) ? keyhook::BlockAnswer : 0;
        } catch (...) {
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace tolvik::windows
