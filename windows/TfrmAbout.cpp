/*
 * An About dialog with an icon, a text label and an owner-drawn OK button. Handle() makes its
 * window on first use, and ApplyDpi lays it out from 96-dpi design rectangles scaled to the
 * monitor. ShowModal disables the owner and runs its own message loop, dropping keys through
 * AbsorbsKey before IsDialogMessageW. EndModal, called from HandleMessage on OK, Cancel or the
 * close box, ends that loop by clearing FModal. Close marks the dialog closed so that Handle()
 * never makes the window again, and WM_NCDESTROY clears the handle and ends a running loop.
 */
#include "windows/TfrmAbout.h"

#include "windows/BuildInfo.h"
#include "windows/ButtonPainter.h"
#include "windows/CobaltXEMedia.h"
#include "windows/Dpi.h"
#include "windows/FormFonts.h"
#include "windows/Resources.h"
#include "windows/WideText.h"

namespace tolvik::windows {

TfrmAbout* frmAbout = nullptr;

namespace {

constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
constexpr DWORD ExStyle = WS_EX_DLGMODALFRAME;
// Design rectangles in 96-dpi units, written as left, top, left plus width, top plus height; Place
// scales them by the dpi.
constexpr RECT Image1Design{8, 19, 8 + 24, 19 + 24};
constexpr RECT Label1Design{38, 19, 38 + 366, 19 + 231};
constexpr RECT Button1Design{116, 359, 116 + 160, 359 + 30};

void RegisterClassOnce() {
    // A function-local static: the lambda runs only on the first call, so the class is registered
    // once however many dialogs are made.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        // The class procedure is the default one; CreateHandle swaps in WindowProc once the window
        // exists.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
        windowClass.lpszClassName = TfrmAbout::ClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

void Place(HWND control, const RECT& design, int dpi) {
    const RECT rect = Scale(design, dpi);
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

std::u16string TfrmAbout::AboutText() {
    return u"Tolvik Thai Driving License Reader Version Alpha.\r\n"
           u"โปรแกรมอ่านข้อมูลจากใบอนุญาตขับรถ (ประเทไทย)\r\n"
           u"2017-09-29\r\n\r\n" +
           FromUtf8(TOLVIK_PRODUCT_NAME " " TOLVIK_WINDOWS_VERSION
                                        " is free software under the GNU General Public "
                                        "License, version 3 or later.");
}

TfrmAbout::TfrmAbout(HWND owner, std::u16string face) : FOwner(owner), FFace(std::move(face)) {}

// After Close, FClosed keeps the window from being made again, and this returns null.
HWND TfrmAbout::Handle() {
    if (FHandle == nullptr && !FClosed) {
        CreateHandle();
    }
    return FHandle;
}

void TfrmAbout::CreateHandle() {
    RegisterClassOnce();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::u16string caption(Caption);
    FHandle =
        CreateWindowExW(ExStyle, ClassName, Wide(caption), Style, CW_USEDEFAULT, CW_USEDEFAULT,
                        ClientWidth, ClientHeight, FOwner, nullptr, instance, nullptr);
    // The object pointer is stored before WindowProc is installed, because WindowProc reads it for
    // each message.
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    FIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, 24, 24, LR_DEFAULTCOLOR));
    FImage1 = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 0,
                              FHandle, nullptr, instance, nullptr);
    SendMessageW(FImage1, STM_SETICON, reinterpret_cast<WPARAM>(FIcon), 0);
    const std::u16string text = AboutText();
    FLabel1 = CreateWindowExW(0, L"STATIC", Wide(text), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                              FHandle, nullptr, instance, nullptr);
    FButton1 =
        CreateWindowExW(0, L"BUTTON", L"&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0,
                        0, 0, 0, FHandle, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    // The controls were created at zero size; ApplyDpi sizes and places them and the window for
    // the dpi of its monitor.
    ApplyDpi(DpiOf(FHandle));
}

TfrmAbout::~TfrmAbout() {
    Close();
    if (FIcon != nullptr) {
        DestroyIcon(FIcon);
    }
}

void TfrmAbout::ApplyDpi(int dpi) {
    FDpi = dpi;
    auto fonts = std::make_unique<TFormFonts>(FFace, dpi);
    for (HWND control : {FLabel1, FButton1}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->Window()), TRUE);
    }
    FFonts = std::move(fonts);
    Place(FImage1, Image1Design, dpi);
    Place(FLabel1, Label1Design, dpi);
    Place(FButton1, Button1Design, dpi);
    // OuterSize turns the scaled client size into the window size with the caption and frame of
    // these styles.
    const SIZE outer =
        OuterSize(Scale(ClientWidth, dpi), Scale(ClientHeight, dpi), Style, ExStyle, dpi);
    SetWindowPos(FHandle, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns 0 when no window can be made (after Close), otherwise the result passed to EndModal.
int TfrmAbout::ShowModal(HWND mainWindow, const std::function<void(HWND dialog)>& shown) {
    if (Handle() == nullptr) {
        return 0;
    }
    // A dialog made without an owner gets the main window as its owner now, so that it is the
    // owner that is disabled and centred over.
    HWND owner = GetWindow(FHandle, GW_OWNER);
    if (owner == nullptr) {
        owner = mainWindow;
        SetWindowLongPtrW(FHandle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
    ApplyDpi(DpiOf(owner));
    RECT over;
    GetWindowRect(owner, &over);
    RECT self;
    GetWindowRect(FHandle, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    // Centred on the owner: an owner at x 100 and 800 wide with a dialog 400 wide gives x = 100 +
    // (800 - 400) / 2 = 300.
    SetWindowPos(FHandle, nullptr, over.left + (over.right - over.left - width) / 2,
                 over.top + (over.bottom - over.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    EnableWindow(owner, FALSE);
    ShowWindow(FHandle, SW_SHOW);
    SetForegroundWindow(FHandle);
    SetFocus(FButton1);
    FModal = true;
    FModalResult = 0;
    if (shown) {
        shown(FHandle);
    }
    MSG message;
    bool quit = false;
    while (FModal) {
        // GetMessageW returns 0 for WM_QUIT and -1 on failure; the loop stops, and the quit is
        // posted again after the owner is restored, so the outer loop sees it too.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (AbsorbsKey(message)) {
            continue;
        }
        // IsDialogMessageW gives Tab, Enter and Escape their dialog meaning: Enter asks
        // DM_GETDEFID for the default button, Escape sends IDCANCEL.
        if (!IsDialogMessageW(FHandle, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owner first, so that the activation goes back to it.
    EnableWindow(owner, TRUE);
    ShowWindow(FHandle, SW_HIDE);
    SetForegroundWindow(owner);
    if (quit) {
        PostQuitMessage(static_cast<int>(message.wParam));
    }
    return FModalResult;
}

// Only messages for the dialog or its controls are dropped; both the key-down and the key-up of
// Space go, so the button sees neither half of the press.
bool TfrmAbout::AbsorbsKey(const MSG& message) const {
    if (message.hwnd != FHandle && !IsChild(FHandle, message.hwnd)) {
        return false;
    }
    // A character without Alt is no accelerator: &OK needs Alt, as the main window's buttons
    // do. Space would press OK in the middle of a card swiped at the dialog and send the rest
    // to the main window; the card's Enter closes the dialog instead.
    return message.message == WM_CHAR ||
           ((message.message == WM_KEYDOWN || message.message == WM_KEYUP) &&
            message.wParam == VK_SPACE);
}

void TfrmAbout::EndModal(int result) {
    // The loop tests FModal only after the current message is dispatched, so the dialog closes
    // once that message returns.
    FModalResult = result;
    FModal = false;
}

void TfrmAbout::Close() {
    FClosed = true;
    if (FHandle != nullptr) {
        DestroyWindow(FHandle);
    }
}

LRESULT TfrmAbout::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndModal(ModalResultOk);
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndModal(IDCANCEL);
            return 0;
        }
        break;
    case DM_GETDEFID:
        // Tells IsDialogMessageW that OK is the default button, so Enter presses it.
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        EndModal(IDCANCEL);
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(FHandle, &client);
        // A brush made and deleted on each erase.
        HBRUSH background = CreateSolidBrush(cobalt::WindowBackground);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background);
        DeleteObject(background);
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, cobalt::WindowText);
        // Transparent text on a null brush lets the labels show the background that WM_ERASEBKGND
        // painted.
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    case WM_DRAWITEM:
        // The button is the dialog's only owner-drawn control.
        PaintButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DPICHANGED:
        // The new dpi is in the high word; ApplyDpi rescales the fonts, controls and window size,
        // leaving the position as it is.
        ApplyDpi(HIWORD(wParam));
        return 0;
    case WM_NCDESTROY:
        // With the handle cleared, Handle() makes a new window unless Close was called; clearing
        // FModal ends a running ShowModal loop.
        FHandle = nullptr;
        FModal = false;
        break;
    default:
        break;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT CALLBACK TfrmAbout::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<TfrmAbout*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dialog == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception leaves a window procedure.
    try {
        return dialog->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // An exception from HandleMessage ends in the default handling of that message.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace tolvik::windows
