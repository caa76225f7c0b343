#include "windows/PercentClosesDialog.h"

#include "desk/SwipeCapture.h"

namespace tolvik::windows {

namespace {

// The innermost watch of this thread: hooks carry no data of their own.
thread_local bool* Closed = nullptr;

} // namespace

TPercentClosesDialog::TPercentClosesDialog(bool& closed)
    : FHook(SetWindowsHookExW(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId())),
      FOuter(Closed) {
    Closed = &closed;
}

TPercentClosesDialog::~TPercentClosesDialog() {
    if (FHook != nullptr) {
        UnhookWindowsHookEx(FHook);
    }
    Closed = FOuter;
}

LRESULT CALLBACK TPercentClosesDialog::Filter(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && Closed != nullptr && message->message == WM_CHAR &&
        desk::TSwipeCapture::ClosesErrorBox(static_cast<char16_t>(message->wParam))) {
        if (HWND dialog = GetAncestor(message->hwnd, GA_ROOT)) {
            EndDialog(dialog, IDOK);
            *Closed = true;
            return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace tolvik::windows
