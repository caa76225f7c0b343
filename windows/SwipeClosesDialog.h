#pragma once

#include <windows.h>

namespace tolvik::desk {
class TFrontDesk;
}

namespace tolvik::windows {

// While it lives, the next swipe's first key typed at a modal dialog of this thread (the error
// box of an impossible card) closes that dialog: a reader types the next card at once, and the
// desk says which key begins it (desk::TFrontDesk::ClosesErrorBox: "%", or ";" of a card
// without track 1). closedBy is set to that key when it did. Enter, Space and the rest stay the
// dialog's own.
class TSwipeClosesDialog {
public:
    // The desk must outlive the watch.
    TSwipeClosesDialog(const desk::TFrontDesk& desk, char16_t& closedBy);
    ~TSwipeClosesDialog();
    TSwipeClosesDialog(const TSwipeClosesDialog&) = delete;
    TSwipeClosesDialog& operator=(const TSwipeClosesDialog&) = delete;

private:
    // Sees the messages of the dialog's own loop (the message-filter hook).
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam);

    const desk::TFrontDesk& FDesk;
    char16_t& FClosedBy;
    HHOOK FHook;
    TSwipeClosesDialog* FOuter;
};

} // namespace tolvik::windows
