/*
 * Installs a message filter hook on this thread for the watch's lifetime. During a dialog's modal
 * loop, a character that the desk says closes the error box ends that dialog with IDOK, and the
 * character is recorded in closedBy. Watches nest through FOuter, so they must be destroyed in
 * reverse order of construction.
 */
#include "windows/SwipeClosesDialog.h"

#include "desk/FrontDesk.h"

namespace tolvik::windows {

namespace {

// The innermost watch of this thread: hooks carry no data of their own.
thread_local TSwipeClosesDialog* Watch = nullptr;

} // namespace

TSwipeClosesDialog::TSwipeClosesDialog(const desk::TFrontDesk& desk, char16_t& closedBy)
    : FDesk(desk), FClosedBy(closedBy),
      FHook(SetWindowsHookExW(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId())), FOuter(Watch) {
    Watch = this;
}

TSwipeClosesDialog::~TSwipeClosesDialog() {
    if (FHook != nullptr) {
        UnhookWindowsHookEx(FHook);
    }
    Watch = FOuter;
}

LRESULT CALLBACK TSwipeClosesDialog::Filter(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && Watch != nullptr && message->message == WM_CHAR) {
        const auto key = static_cast<char16_t>(message->wParam);
        // The target may be a child control, so its root window is the dialog to end; returning
        // TRUE keeps the character from reaching the dialog.
        if (Watch->FDesk.ClosesErrorBox(key)) {
            if (HWND dialog = GetAncestor(message->hwnd, GA_ROOT)) {
                EndDialog(dialog, IDOK);
                Watch->FClosedBy = key;
                return TRUE;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace tolvik::windows
