/*
 * Shows one hint text in a popup window that never takes the activation or the focus. CalcHintRect
 * measures the word-wrapped text in the hint's font and lets THintLook turn that into the window's
 * size. ActivateHint creates the screen window on first use, or moves the existing one, and starts
 * a timer that destroys it after the time asked for. Paint draws the text inset by THintLook's
 * margins inside that same window.
 */
#include "windows/THintWindow.h"

#include "desk/HintLook.h"
#include "windows/WideText.h"

namespace tolvik::windows {

namespace {

constexpr UINT_PTR HideTimer = 1;
using desk::THintLook;
constexpr UINT TextFlags = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

// CS_DROPSHADOW gives the popup a shadow; CS_SAVEBITS lets the system restore what lay beneath it
// when it goes.
const TWin32Window::TClass HintClass{L"THintWindow", CS_SAVEBITS | CS_DROPSHADOW,
                                     GetSysColorBrush(COLOR_INFOBK)};

} // namespace

THintWindow::THintWindow(HWND owner, HFONT font) : FOwner(owner), FFont(font) {}

RECT THintWindow::CalcHintRect(int maxWidth, const std::u16string& text) const {
    // Only the width is given: with DT_WORDBREAK and DT_CALCRECT, DrawTextW wraps the text at
    // maxWidth and sets the bottom to the height its lines need.
    RECT textRect{0, 0, maxWidth, 0};
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, FFont);
    DrawTextW(screen, Wide(text), -1, &textRect, TextFlags | DT_CALCRECT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const desk::TSize size = THintLook::WindowSize({textRect.right, textRect.bottom});
    return {0, 0, size.Width, size.Height};
}

void THintWindow::ActivateHint(const RECT& rect, const std::u16string& text, UINT durationMs) {
    FText = text;
    // Handle() is null both before the first hint and after the timer has destroyed the last one,
    // so each of these hints gets a new window.
    if (Handle() == nullptr) {
        CreateHandle(HintClass, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"",
                     WS_POPUP | WS_BORDER, rect, FOwner);
    } else {
        SetWindowPos(Handle(), HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOACTIVATE);
    }
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(Handle());
    // SetTimer with the same id on a shown window replaces the running timer, so a hint shown
    // again counts its time from now.
    SetTimer(Handle(), HideTimer, durationMs, nullptr);
}

void THintWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    const HGDIOBJ old = SelectObject(dc, FFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    InflateRect(&client, -THintLook::MarginX, -THintLook::MarginY);
    DrawTextW(dc, Wide(FText), -1, &client, TextFlags);
    SelectObject(dc, old);
    EndPaint(Handle(), &paint);
}

LRESULT THintWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_TIMER:
        if (wParam == HideTimer) {
            // Killed first so it fires only once; after DestroyWindow, Handle() is null and the
            // next ActivateHint creates the window again.
            KillTimer(Handle(), HideTimer);
            DestroyWindow(Handle());
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        // A click on the hint leaves the activation with the window that has it.
        return MA_NOACTIVATE;
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace tolvik::windows
