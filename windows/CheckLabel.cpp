#include "windows/CheckLabel.h"

#include "windows/BoxFrame.h"
#include "windows/Dpi.h"
#include "windows/SymbolFallback.h"
#include "windows/WideText.h"

#include <commctrl.h>

namespace tolvik::windows {

namespace {

constexpr UINT_PTR CheckSubclassId = 0x43686b; // "Chk"

} // namespace

TCheckLabel::TCheckLabel(HWND edit, int textMargin)
    : FEdit(edit),
      // No SS_NOTIFY: the static is transparent to the mouse, so a click reaches the box.
      FHandle(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_OWNERDRAW, 0, 0, 0, 0, edit, nullptr,
                              GetModuleHandleW(nullptr), nullptr)),
      FTextMargin(textMargin) {
    // The box paints around its child: its background never covers the verdict.
    SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | WS_CLIPCHILDREN);
    SetWindowSubclass(edit, BoxProc, CheckSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

TCheckLabel::~TCheckLabel() {
    if (IsWindow(FEdit)) {
        RemoveWindowSubclass(FEdit, BoxProc, CheckSubclassId);
    }
}

void TCheckLabel::Show(const std::u16string& verdict, const std::u16string& text, COLORREF colour) {
    FVerdict = verdict;
    FColour = colour;
    SetWindowText(FHandle, text);
    ShowWindow(FHandle, SW_SHOWNA);
    Place();
    InvalidateRect(FHandle, nullptr, FALSE);
}

void TCheckLabel::Hide() {
    FVerdict.clear();
    SetWindowText(FHandle, u"");
    ShowWindow(FHandle, SW_HIDE);
    Place();
}

void TCheckLabel::SetFonts(HFONT text, HFONT symbols, int dpi) {
    FText = text;
    FSymbols = symbols;
    FDpi = dpi;
    SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(text), FALSE);
    Place();
}

void TCheckLabel::Place() {
    RECT box;
    GetClientRect(FEdit, &box);
    // Its own visibility, whether or not the window is on screen yet.
    const bool shown = (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
    int width = 0;
    if (shown && FText != nullptr) {
        HDC dc = GetDC(FHandle);
        width = TextWidthWithFallback(dc, FVerdict, FText, FSymbols);
        ReleaseDC(FHandle, dc);
    }
    const int inset = Scale(Inset, FDpi);
    // Inside the frame, which the box draws along its edges.
    SetWindowPos(FHandle, nullptr, box.right - inset - width, TBoxFrame::MarkWidth, width,
                 box.bottom - 2 * TBoxFrame::MarkWidth, SWP_NOZORDER | SWP_NOACTIVATE);
    const int margin = shown ? width + 2 * inset : Scale(FTextMargin, FDpi);
    SendMessageW(FEdit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, margin));
    InvalidateRect(FEdit, nullptr, TRUE);
}

void TCheckLabel::Paint(const DRAWITEMSTRUCT& item) const {
    // The box's own background, as its window asks for it (lighter while it has the focus).
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(FEdit), WM_CTLCOLOREDIT,
                                                             reinterpret_cast<WPARAM>(item.hDC),
                                                             reinterpret_cast<LPARAM>(FEdit)));
    FillRect(item.hDC, &item.rcItem, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(item.hDC, FColour);
    DrawTextWithFallback(item.hDC, FVerdict, item.rcItem, FText, FSymbols, DT_RIGHT);
}

LRESULT CALLBACK TCheckLabel::BoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR label) {
    auto& check = *reinterpret_cast<TCheckLabel*>(label);
    switch (message) {
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.hwndItem == check.FHandle) {
            check.Paint(item);
            return TRUE;
        }
        break;
    }
    case WM_SIZE: {
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        check.Place();
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The box's background changes with the focus, and the verdict's with it.
        InvalidateRect(check.FHandle, nullptr, FALSE);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, BoxProc, CheckSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace tolvik::windows
