#include "windows/TForm2.h"

#include "desk/BoxMark.h"
#include "desk/Palette.h"
#include "windows/BoxFrame.h"
#include "windows/CheckLabel.h"
#include "windows/Dpi.h"
#include "windows/ErrorBox.h"
#include "windows/LicenseClipboard.h"
#include "windows/SwipeClosesDialog.h"
#include "windows/SymbolFallback.h"
#include "windows/TfrmAbout.h"
#include "windows/ThaiFace.h"
#include "windows/WideText.h"

#include <commctrl.h>

// The window's making, its part as the front desk's view, its buttons and its messages; its
// layout, its keys and its painting have files of their own (TForm2Layout.cpp, TForm2Keys.cpp,
// TForm2Paint.cpp).

namespace tolvik::windows {

using desk::TBox;
using desk::TSeverity;

namespace {

COLORREF SeverityColour(TSeverity severity) {
    const std::optional<desk::TColour> colour = desk::VerdictColour(severity);
    return colour ? ColourRef(*colour) : cobalt::WindowText;
}

const TWin32Window::TClass FormClass{TForm2::ClassName, CS_HREDRAW | CS_VREDRAW, nullptr, true};

} // namespace

TForm2::TForm2(const TKeyboardLayoutService& keyboardLayout, std::u16string dateSeparator)
    : FKeyboardLayout(keyboardLayout), FDateSeparator(std::move(dateSeparator)),
      FTextFace(ThaiTextFace()), FSymbolFace(SymbolFace()) {
    // Placed once its controls are laid out.
    CreateHandle(FormClass, FormExStyle, std::u16string(Caption), FormStyle,
                 {0, 0, ClientWidth, ClientHeight}, nullptr);
    FDpi = DpiOf(Handle());
    FFonts = std::make_unique<TFormFonts>(FTextFace, FDpi);
    FToolTips = std::make_unique<TToolTips>(Handle());
    CreateControls();
    FormCreate();
    ApplyDpi(FDpi);

    // Centred on the monitor's work area.
    const SIZE outer = OuterSize(Scale(ClientWidth, FDpi), Scale(ClientHeight, FDpi), FormStyle,
                                 FormExStyle, FDpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    SetWindowPos(Handle(), nullptr, area.left + (area.right - area.left - outer.cx) / 2,
                 area.top + (area.bottom - area.top - outer.cy) / 2, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm2::~TForm2() {
    // Typing stops before the desk it tells goes.
    FTyper.reset();
    // The other programs stop asking before the window whose keys they ask about goes.
    FKeyBlocker.reset();
    FLayoutWarning.reset();
    FToolTips.reset();
    DestroyHandle();
    if (FSymbolFont != nullptr) {
        DeleteObject(FSymbolFont);
    }
}

void TForm2::Show() {
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
    // Without a window manager (a kiosk desk) nothing else gives the window the keyboard.
    SetForegroundWindow(Handle());
    SetFocus(EdtDRIVING_NO());
}

void TForm2::FormCreate() {
    FDesk.FormCreate();
}

std::u16string TForm2::ActiveLanguageName() const {
    return KeyboardLanguageName(std::u16string());
}

void TForm2::ShowIndicator(const std::u16string& text) {
    SetWindowText(FLabel4, text);
    AutoSizeLabels();
    LayOut();
}

std::u16string TForm2::KeyboardLanguageName(const std::u16string& layoutId) const {
    const std::u16string active = FKeyboardLayout.ActiveLayoutId();
    return FKeyboardLayout.EnglishLanguageName(layoutId.empty() ? active : layoutId);
}

void TForm2::InputLanguageChanged() {
    if (HWND active = GetFocus()) {
        // Straight into the control's own handling, not through the queue.
        SendMessageW(active, WM_KILLFOCUS, 0, 0);
        SendMessageW(active, WM_SETFOCUS, 0, 0);
    }
    // Keys read under the old layout's reading are the keyboard's own now, or gone.
    ForgetReaderKeys();
    FDesk.InputLanguageChanged();
}

void TForm2::ShowLayoutWarning() {
    FlashLayoutWarning(std::u16string(Label4HintText), LayoutWarningMs);
}

void TForm2::FlashLayoutWarning(const std::u16string& text, int hideMs) {
    FLayoutWarning = std::make_unique<THintWindow>(Handle(), FFonts->Status());
    RECT rect = FLayoutWarning->CalcHintRect(Scale(THintWindow::MaxTextWidth, FDpi), text);
    // At the window's outer top left corner, moved by the label's position in the client area.
    RECT frame;
    GetWindowRect(Handle(), &frame);
    RECT label;
    GetWindowRect(FLabel4, &label);
    MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&label), 2);
    OffsetRect(&rect, frame.left + label.left, frame.top + label.top);
    FLayoutWarning->ActivateHint(rect, text, static_cast<UINT>(hideMs));
}

void TForm2::ShowBoxText(TBox box, const std::u16string& text) {
    SetWindowText(Box(box), text);
}

void TForm2::ShowChecks(const std::vector<desk::TCheckView>& checks) {
    ClearChecks();
    for (const desk::TCheckView& check : checks) {
        const std::size_t i = Index(check.Box);
        if (FChecks[i] == nullptr) {
            continue;
        }
        FChecks[i]->Show(check.Verdict, check.Text, SeverityColour(check.Severity));
        FToolTips->SetTip(FChecks[i]->Handle(), check.Text);
        FToolTips->SetTip(FBoxes[i], check.Text);
        TBoxFrame::SetMark(FBoxes[i], desk::BoxMarkOf(check.Severity));
    }
}

void TForm2::ClearChecks() {
    for (std::size_t i = 0; i < desk::BoxCount; ++i) {
        if (FChecks[i] == nullptr) {
            continue;
        }
        FChecks[i]->Hide();
        FToolTips->SetTip(FChecks[i]->Handle(), {});
        FToolTips->SetTip(FBoxes[i], {});
        TBoxFrame::SetMark(FBoxes[i], TBoxMark::None);
    }
}

HWND TForm2::CheckLabel(TBox box) const {
    return FChecks[Index(box)] != nullptr ? FChecks[Index(box)]->Handle() : nullptr;
}

const TCheckLabel* TForm2::Check(TBox box) const {
    return FChecks[Index(box)].get();
}

COLORREF TForm2::CheckColour(TBox box) const {
    const TCheckLabel* check = Check(box);
    return check != nullptr && !check->Verdict().empty() ? check->Colour() : cobalt::WindowText;
}

void TForm2::ShowError(const std::u16string& text) {
    ShowException(text);
}

void TForm2::ShowException(const std::u16string& text) {
    HWND focus = GetFocus();
    const unsigned swipesBegun = FDesk.SwipesBegun();
    char16_t swipeKey = 0;
    {
        // While the box is open the next swipe's first key closes it.
        const TSwipeClosesDialog swipeWatch(FDesk, swipeKey);
        if (FErrorBox) {
            FErrorBox(Handle(), text);
        } else {
            ShowErrorBox(Handle(), text);
        }
    }
    // The window and its box have the keyboard again, for the next swipe.
    if (IsWindow(focus) && IsChild(Handle(), focus)) {
        SetForegroundWindow(Handle());
        SetFocus(focus);
        // Unless the next card began in the window meanwhile.
        if (swipeKey != 0 && FDesk.SwipesBegun() == swipesBegun) {
            // Typed into the box: the rest of the card follows it there.
            char16_t key = swipeKey;
            FormKeyPress(key);
            if (key != 0) {
                const wchar_t typed[] = {static_cast<wchar_t>(key), L'\0'};
                SendMessageW(focus, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
            }
        }
    }
}

void TForm2::Button1Click() {
    DestroyWindow(Handle());
}

void TForm2::Button3Click() {
    std::unique_ptr<TfrmAbout> created;
    if (frmAbout == nullptr) {
        created = std::make_unique<TfrmAbout>(Handle(), FTextFace);
        frmAbout = created.get();
    }
    TfrmAbout* dialog = frmAbout;
    dialog->ShowModal(Handle(), FOnAboutShown);
    dialog->Close();
    frmAbout = nullptr;
}

void TForm2::Button2Click() {
    CopyLicense();
}

void TForm2::EnableCopy(bool enabled) {
    EnableWindow(FButton2, enabled);
}

bool TForm2::PutOnClipboard(const desk::TLicenseCopy& copy, const std::string& json) {
    return PutLicenseOnClipboard(Handle(), copy.Text, desk::WindowsClipboardHtml(copy.Html), json);
}

void TForm2::ShowNote(const std::u16string& note, desk::TNote kind) {
    if (kind != desk::TNote::Copied) {
        KillTimer(Handle(), CopiedNoteTimer);
    }
    // What was copied, and that a swipe was not read, show in the idle note's place; screen
    // readers read a status bar's text.
    SendMessageW(FStatusBar1, SB_SETTEXTW, SBT_NOBORDERS, reinterpret_cast<LPARAM>(Wide(note)));
    InvalidateRect(FStatusBar1, nullptr, TRUE);
}

void TForm2::StartNoteTimer(int ms) {
    SetTimer(Handle(), CopiedNoteTimer, static_cast<UINT>(ms), nullptr);
}

std::u16string TForm2::StatusBarText() const {
    const auto length =
        static_cast<std::size_t>(LOWORD(SendMessageW(FStatusBar1, SB_GETTEXTLENGTHW, 0, 0)));
    std::u16string text(length + 1, u'\0');
    SendMessageW(FStatusBar1, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

void TForm2::Click(HWND button) {
    if (button == FButton1) {
        Button1Click();
    } else if (button == FButton3) {
        Button3Click();
    } else if (button == FButton2) {
        Button2Click();
    }
}

LRESULT TForm2::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> painted = PaintMessage(message, wParam, lParam)) {
        return *painted;
    }
    switch (message) {
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED &&
            (LOWORD(wParam) == Button1Id || LOWORD(wParam) == Button2Id ||
             LOWORD(wParam) == Button3Id)) {
            // A click with the mouse leaves the keyboard in the box that had it: the next
            // swipe must not press the button.
            HWND before = FFocusBeforeClick;
            FFocusBeforeClick = nullptr;
            if (IsBoxOfWindow(before)) {
                SetFocus(before);
            }
            Click(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle(), focus)) {
                FFocusWhenDeactivated = focus;
            }
            ForgetReaderKeys();
        } else {
            SetFocus(IsWindow(FFocusWhenDeactivated) ? FFocusWhenDeactivated : EdtDRIVING_NO());
            // Another part of the program may have registered keyboards for itself meanwhile.
            if (FRawInput != nullptr) {
                FRawInput->EnsureOurs();
            }
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(IsWindow(FFocusWhenDeactivated) ? FFocusWhenDeactivated : EdtDRIVING_NO());
        return 0;
    case WM_KILLFOCUS:
        if (!IsChild(Handle(), reinterpret_cast<HWND>(wParam))) {
            ForgetReaderKeys();
        }
        break;
    case WM_INPUTLANGCHANGE:
        InputLanguageChanged();
        // The default handling passes the notification on to the controls.
        break;
    case WM_INPUT:
        ReaderKeyInput(lParam, GET_RAWINPUT_CODE_WPARAM(wParam) == RIM_INPUT);
        break;
    case WM_INPUT_DEVICE_CHANGE:
        InputDeviceChanged(wParam, reinterpret_cast<HANDLE>(lParam));
        return 0;
    case HandSwipesOnMessage:
        HandSwipesOn();
        return 0;
    case PostedCallsMessage:
        if (FPostedCalls != nullptr) {
            FPostedCalls->RunPosted();
        }
        return 0;
    case WM_TIMER:
        if (wParam == CopiedNoteTimer) {
            KillTimer(Handle(), CopiedNoteTimer);
            FDesk.NoteTimeUp();
            return 0;
        }
        break;
    case WM_DESTROY:
        KillTimer(Handle(), CopiedNoteTimer);
        FLayoutWarning.reset();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

LRESULT TForm2::MessageFailed(UINT, WPARAM, LPARAM) {
    ShowException(CurrentExceptionText());
    return 0;
}

} // namespace tolvik::windows
