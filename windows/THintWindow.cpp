#include "windows/THintWindow.h"

#include "windows/WideText.h"

namespace tolvik::windows {

namespace {

constexpr wchar_t ClassName[] = L"THintWindow";
constexpr UINT_PTR HideTimer = 1;
// Space between the border and the text.
constexpr int MarginX = 3;
constexpr int MarginY = 2;
constexpr UINT TextFlags = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

void RegisterClassOnce() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_SAVEBITS | CS_DROPSHADOW;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_INFOBK);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

} // namespace

THintWindow::THintWindow(HWND owner, HFONT font) : FOwner(owner), FFont(font) {
    RegisterClassOnce();
}

THintWindow::~THintWindow() {
    if (FHandle != nullptr) {
        DestroyWindow(FHandle);
    }
}

RECT THintWindow::CalcHintRect(int maxWidth, const std::u16string& text) const {
    RECT textRect{0, 0, maxWidth, 0};
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, FFont);
    DrawTextW(screen, Wide(text), -1, &textRect, TextFlags | DT_CALCRECT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {0, 0, textRect.right + 2 * MarginX + 2, textRect.bottom + 2 * MarginY + 2};
}

void THintWindow::ActivateHint(const RECT& rect, const std::u16string& text, UINT durationMs) {
    FText = text;
    if (FHandle == nullptr) {
        FHandle = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, ClassName,
                                  L"", WS_POPUP | WS_BORDER, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, FOwner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    } else {
        SetWindowPos(FHandle, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOACTIVATE);
    }
    ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    UpdateWindow(FHandle);
    SetTimer(FHandle, HideTimer, durationMs, nullptr);
}

void THintWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(FHandle, &paint);
    RECT client;
    GetClientRect(FHandle, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    const HGDIOBJ old = SelectObject(dc, FFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    InflateRect(&client, -MarginX, -MarginY);
    DrawTextW(dc, Wide(FText), -1, &client, TextFlags);
    SelectObject(dc, old);
    EndPaint(FHandle, &paint);
}

LRESULT CALLBACK THintWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hint = reinterpret_cast<THintWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (hint == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        hint->Paint();
        return 0;
    case WM_TIMER:
        if (wParam == HideTimer) {
            KillTimer(window, HideTimer);
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCDESTROY:
        hint->FHandle = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace tolvik::windows
