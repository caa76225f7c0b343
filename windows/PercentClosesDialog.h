#pragma once

#include <windows.h>

namespace tolvik::windows {

// While it lives, a "%" typed at a modal dialog of this thread (the error box of an impossible
// card) closes that dialog: a reader types the next card at once, and its "%" is that card's
// first key. closed is set when it did. Enter, Space and the rest stay the dialog's own.
class TPercentClosesDialog {
public:
    explicit TPercentClosesDialog(bool& closed);
    ~TPercentClosesDialog();
    TPercentClosesDialog(const TPercentClosesDialog&) = delete;
    TPercentClosesDialog& operator=(const TPercentClosesDialog&) = delete;

private:
    // Sees the messages of the dialog's own loop (the message-filter hook).
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam);

    HHOOK FHook;
    bool* FOuter;
};

} // namespace tolvik::windows
