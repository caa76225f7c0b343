#pragma once

#include "desk/BoxMark.h"

#include <windows.h>

namespace tolvik::windows {

using desk::TBoxMark;

// The frame of an edit box in the style's colours, drawn along the inside of a box that has no
// border of its own (a Thai face's line needs the whole height of the box): light blue,
// lighter while it has the focus, and 2 pixels of amber or red while it carries a mark.
// Subclasses the edit box for as long as it lives.
class TBoxFrame {
public:
    static constexpr int MarkWidth = 2;

    static void Attach(HWND edit);
    static void SetMark(HWND edit, TBoxMark mark);
    static TBoxMark Mark(HWND edit);
    // The colour the frame is drawn in now.
    static COLORREF FrameColour(HWND edit);
};

} // namespace tolvik::windows
