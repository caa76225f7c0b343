#include "windows/BoxFrame.h"

#include "windows/CobaltXEMedia.h"

#include <commctrl.h>
#include <optional>

namespace tolvik::windows {

namespace {

constexpr UINT_PTR BoxSubclassId = 0x426f78; // "Box"
// The box's mark, kept as a window property beside the box: 0 for none.
constexpr wchar_t MarkProperty[] = L"TolvikBoxMark";

void PaintFrame(HWND edit) {
    RECT client;
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    HBRUSH line = CreateSolidBrush(TBoxFrame::FrameColour(edit));
    const int width = TBoxFrame::Mark(edit) == TBoxMark::None ? 1 : TBoxFrame::MarkWidth;
    for (int i = 0; i < width; ++i) {
        RECT ring{client.left + i, client.top + i, client.right - i, client.bottom - i};
        FrameRect(dc, &ring, line);
    }
    DeleteObject(line);
    ReleaseDC(edit, dc);
}

// Whether the edit box may have drawn over its frame while handling the message: it draws
// its text line over the whole client height, as the line of a Thai face is taller than the
// box.
bool Redraws(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_PAINT:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETSEL:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_HSCROLL:
        return true;
    case WM_MOUSEMOVE:
        return (wParam & MK_LBUTTON) != 0;
    default:
        return false;
    }
}

LRESULT CALLBACK BoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                         DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(edit, BoxProc, BoxSubclassId);
        RemovePropW(edit, MarkProperty);
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        // The background changes with the focus.
        InvalidateRect(edit, nullptr, TRUE);
    }
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    if (Redraws(message, wParam) && IsWindowVisible(edit)) {
        PaintFrame(edit);
    }
    return result;
}

} // namespace

void TBoxFrame::Attach(HWND edit) {
    SetWindowSubclass(edit, BoxProc, BoxSubclassId, 0);
}

void TBoxFrame::SetMark(HWND edit, TBoxMark mark) {
    SetPropW(edit, MarkProperty,
             reinterpret_cast<HANDLE>(static_cast<INT_PTR>(static_cast<int>(mark))));
    InvalidateRect(edit, nullptr, TRUE);
}

TBoxMark TBoxFrame::Mark(HWND edit) {
    return static_cast<TBoxMark>(reinterpret_cast<INT_PTR>(GetPropW(edit, MarkProperty)));
}

COLORREF TBoxFrame::FrameColour(HWND edit) {
    if (const std::optional<desk::TColour> mark = desk::MarkColour(Mark(edit))) {
        return ColourRef(*mark);
    }
    return GetFocus() == edit ? cobalt::EditFocusedBorder : cobalt::EditBorder;
}

} // namespace tolvik::windows
