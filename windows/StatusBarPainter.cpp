/*
 * Subclasses a status bar so that it paints itself. Each WM_PAINT fills the whole client area,
 * then draws the first part's text in the control's own font, indented and ellipsized. The
 * background erase is skipped, and the subclass is removed when the window is destroyed.
 */
#include "windows/StatusBarPainter.h"

#include "windows/CobaltXEMedia.h"
#include "windows/Dpi.h"

#include <commctrl.h>
#include <vector>

namespace tolvik::windows {

namespace {

constexpr UINT_PTR StatusBarSubclassId = 0x536261; // "Sba"

void Paint(HWND statusBar) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(statusBar, &paint);
    RECT client;
    GetClientRect(statusBar, &client);
    // The brush is created and deleted on each paint, so no GDI object outlives it.
    HBRUSH background = CreateSolidBrush(cobalt::StatusBackground);
    FillRect(dc, &client, background);
    DeleteObject(background);
    const auto length =
        static_cast<std::size_t>(LOWORD(SendMessageW(statusBar, SB_GETTEXTLENGTHW, 0, 0)));
    std::vector<wchar_t> text(length + 1);
    SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(statusBar, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, cobalt::StatusText);
    // A four-pixel indent, scaled for the window's DPI.
    client.left += Scale(4, DpiOf(statusBar));
    DrawTextW(dc, text.data(), -1, &client,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The old font is restored before EndPaint releases the DC.
    SelectObject(dc, old);
    EndPaint(statusBar, &paint);
}

LRESULT CALLBACK StatusBarProc(HWND statusBar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
    switch (message) {
    case WM_PAINT:
        Paint(statusBar);
        return 0;
    case WM_ERASEBKGND:
        // The erase is skipped: Paint fills the whole client area anyway.
        return 1;
    case WM_NCDESTROY:
        // Removed before the default procedure runs, which is the last message the window gets.
        RemoveWindowSubclass(statusBar, StatusBarProc, StatusBarSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(statusBar, message, wParam, lParam);
}

} // namespace

void PaintInCobalt(HWND statusBar) {
    SetWindowSubclass(statusBar, StatusBarProc, StatusBarSubclassId, 0);
}

} // namespace tolvik::windows
