#include "windows/TForm2.h"

#include "desk/BoxMark.h"
#include "desk/LicenseCopy.h"
#include "desk/Palette.h"
#include "windows/BoxFrame.h"
#include "windows/ButtonPainter.h"
#include "windows/CheckLabel.h"
#include "windows/Dpi.h"
#include "windows/ErrorBox.h"
#include "windows/LicenseClipboard.h"
#include "windows/RawReaderKeys.h"
#include "windows/Resources.h"
#include "windows/StatusBarPainter.h"
#include "windows/SymbolFallback.h"
#include "windows/TfrmAbout.h"
#include "windows/ThaiFace.h"
#include "windows/WideText.h"

#include <algorithm>
#include <commctrl.h>
#include <cwctype>
#include <exception>

namespace tolvik::windows {

using desk::TBox;
using desk::TSeverity;

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;
constexpr int Button1Id = 101;
constexpr int Button2Id = 102;
constexpr int Button3Id = 103;
constexpr int FirstBoxId = 200;
constexpr UINT_PTR ButtonSubclassId = 0x427574; // "But"
// The boxes' text margins, left and right.
constexpr int BoxTextMargin = 4;

namespace form = desk::form;

constexpr RECT Design(const desk::TRect& rect) {
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
}

// The boxes whose checks are shown inside them.
bool HasCheck(TBox box) {
    return box == TBox::CID || box == TBox::BIRTHDATE || box == TBox::EXPIRE_DATE;
}

// A box's label at its design place, grown to width and height.
RECT LabelDesign(const desk::TBoxDesign& row, int width, int height) {
    const desk::TRect& label = row.Label.Geometry;
    return {label.Left, label.Top, label.Left + width, label.Top + height};
}

// The text's size in a font, in pixels.
SIZE TextSize(HFONT font, const std::u16string& text) {
    RECT rect{0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    DrawTextW(screen, Wide(text), -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {rect.right, rect.bottom};
}

// Pixels back to 96-dpi units, rounded up so that nothing scaled back comes out smaller.
int Unscale(int pixels, int dpi) {
    return (pixels * DesignDpi + dpi - 1) / dpi;
}

COLORREF SeverityColour(TSeverity severity) {
    const std::optional<desk::TColour> colour = desk::VerdictColour(severity);
    return colour ? ColourRef(*colour) : cobalt::WindowText;
}

// Remembers which control had the focus when a button is pressed with the mouse.
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR focusBeforeClick) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        *reinterpret_cast<HWND*>(focusBeforeClick) = GetFocus();
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(button, ButtonProc, ButtonSubclassId);
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

void RegisterClassOnce(WNDPROC procedure) {
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
        windowClass.lpszClassName = TForm2::ClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

} // namespace

TForm2::TForm2(const TKeyboardLayoutService& keyboardLayout, std::u16string dateSeparator)
    : FKeyboardLayout(keyboardLayout), FDateSeparator(std::move(dateSeparator)),
      FTextFace(ThaiTextFace()), FSymbolFace(SymbolFace()) {
    RegisterClassOnce(&WindowProc);
    const std::u16string caption(Caption);
    FHandle = CreateWindowExW(FormExStyle, ClassName, Wide(caption), FormStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, ClientWidth, ClientHeight, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    FDpi = DpiOf(FHandle);
    FFonts = std::make_unique<TFormFonts>(FTextFace, FDpi);
    FToolTips = std::make_unique<TToolTips>(FHandle);
    CreateControls();
    FormCreate();
    ApplyDpi(FDpi);

    // Centred on the monitor's work area.
    const SIZE outer = OuterSize(Scale(ClientWidth, FDpi), Scale(ClientHeight, FDpi), FormStyle,
                                 FormExStyle, FDpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(FHandle, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    SetWindowPos(FHandle, nullptr, area.left + (area.right - area.left - outer.cx) / 2,
                 area.top + (area.bottom - area.top - outer.cy) / 2, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm2::~TForm2() {
    FLayoutWarning.reset();
    FToolTips.reset();
    if (FHandle != nullptr) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    if (FSymbolFont != nullptr) {
        DeleteObject(FSymbolFont);
    }
}

HWND TForm2::AddControl(const wchar_t* windowClass, const desk::TControlDesign& design, DWORD style,
                        int id) {
    const std::u16string caption(design.Caption);
    HWND control = CreateWindowExW(0, windowClass, Wide(caption), WS_CHILD | WS_VISIBLE | style, 0,
                                   0, 0, 0, FHandle, reinterpret_cast<HMENU>(INT_PTR{id}),
                                   GetModuleHandleW(nullptr), nullptr);
    FAnchoring.Add(control, Design(design.Geometry), design.Anchors);
    return control;
}

void TForm2::CreateControls() {
    // Created in the order of the window's z-order: each label right before its box, so that
    // screen readers name every box by its label.
    FLabel1 = AddControl(L"STATIC", form::Label1, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0);
    FLabel4 = AddControl(L"STATIC", form::Label4, SS_LEFT | SS_NOPREFIX, 0);
    int id = FirstBoxId;
    for (const desk::TBoxDesign& row : form::Boxes) {
        const std::size_t i = Index(row.Box);
        FLabels[i] = AddControl(L"STATIC", row.Label, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0);
        FBoxes[i] = AddControl(L"EDIT", row.Edit, WS_TABSTOP | ES_AUTOHSCROLL, id++);
        TBoxFrame::Attach(FBoxes[i]);
        if (HasCheck(row.Box)) {
            FChecks[i] = std::make_unique<TCheckLabel>(FBoxes[i], BoxTextMargin);
        }
    }
    FButton1 = AddControl(L"BUTTON", form::Button1, WS_TABSTOP | BS_OWNERDRAW, Button1Id);
    FButton3 = AddControl(L"BUTTON", form::Button3, WS_TABSTOP | BS_OWNERDRAW, Button3Id);
    // Enabled while a licence is shown.
    FButton2 =
        AddControl(L"BUTTON", form::Button2, WS_TABSTOP | WS_DISABLED | BS_OWNERDRAW, Button2Id);
    for (HWND button : {FButton1, FButton3, FButton2}) {
        SetWindowSubclass(button, ButtonProc, ButtonSubclassId,
                          reinterpret_cast<DWORD_PTR>(&FFocusBeforeClick));
    }
    FStatusBar1 = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                  FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    int parts[] = {-1};
    SendMessageW(FStatusBar1, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    PaintInCobalt(FStatusBar1);

    for (std::size_t i = 0; i < desk::BoxCount; ++i) {
        FTabOrder[i] = FBoxes[i];
    }
    FTabOrder[8] = FButton1;
    FTabOrder[9] = FButton3;
    // Copy, which came later, follows the buttons of the form.
    FTabOrder[10] = FButton2;
}

void TForm2::ApplyDpi(int dpi) {
    FDpi = dpi;
    auto fonts = std::make_unique<TFormFonts>(FTextFace, dpi);
    auto setFont = [](HWND control, HFONT font) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    };
    setFont(FLabel1, fonts->Label());
    setFont(FLabel4, fonts->Window());
    for (std::size_t i = 0; i < desk::BoxCount; ++i) {
        setFont(FLabels[i], fonts->Label());
        setFont(FBoxes[i], fonts->Window());
        const int margin = Scale(BoxTextMargin, dpi);
        SendMessageW(FBoxes[i], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(margin, margin));
    }
    setFont(FButton1, fonts->Window());
    setFont(FButton3, fonts->Window());
    setFont(FButton2, fonts->Window());
    setFont(FStatusBar1, fonts->Status());
    FToolTips->SetFont(fonts->Status(), Scale(THintWindow::MaxTextWidth * 2, dpi));
    if (FSymbolFont != nullptr) {
        DeleteObject(FSymbolFont);
    }
    FSymbolFont = FSymbolFace.empty()
                      ? nullptr
                      : TFormFonts::Create(FSymbolFace, TFormFonts::WindowPixels, dpi);
    for (const std::unique_ptr<TCheckLabel>& check : FChecks) {
        if (check != nullptr) {
            check->SetFonts(fonts->Window(), FSymbolFont, dpi);
        }
    }
    // The controls hold the new fonts before the old ones go.
    FFonts = std::move(fonts);
    AutoSizeLabels();
    LayOut();
}

void TForm2::AutoSizeLabels() {
    // Wider as the text needs; as tall as the room above the box, the text centred in it: the
    // line of a Thai face is taller than the 24 pixels laid out, its marks above and below
    // the letters need the room.
    for (const desk::TBoxDesign& row : form::Boxes) {
        const std::size_t i = Index(row.Box);
        const SIZE text = TextSize(FFonts->Label(), WindowText(FLabels[i]));
        const int laidOut = row.Label.Geometry.Height();
        const int width = std::max(row.Label.Geometry.Width(), Unscale(text.cx, FDpi));
        const int height = std::max(laidOut, std::min(form::LabelToBox, Unscale(text.cy, FDpi)));
        FAnchoring.SetDesign(FLabels[i], LabelDesign(row, width, height));
    }
    const desk::TRect& title = form::Label1.Geometry;
    const desk::TRect& indicator = form::Label4.Geometry;
    const SIZE titleText = TextSize(FFonts->Label(), WindowText(FLabel1));
    RECT label1 = Design(title);
    label1.bottom =
        label1.top + std::min(indicator.Top, std::max(title.Height(), Unscale(titleText.cy, FDpi)));
    FAnchoring.SetDesign(FLabel1, label1);
    // The indicator is anchored right: it grows to the left, its text stays in the window.
    const SIZE indicatorText = TextSize(FFonts->Window(), WindowText(FLabel4));
    RECT label4 = Design(indicator);
    label4.left = label4.right - std::max(indicator.Width(), Unscale(indicatorText.cx, FDpi) + 2);
    label4.bottom = label4.top + std::max(indicator.Height(), Unscale(indicatorText.cy, FDpi));
    FAnchoring.SetDesign(FLabel4, label4);
}

void TForm2::LayOut() {
    RECT client;
    GetClientRect(FHandle, &client);
    FAnchoring.Apply({client.right, client.bottom}, FDpi);
    SendMessageW(FStatusBar1, WM_SIZE, 0, 0);
}

RECT TForm2::DesignGeometry(HWND control) const {
    const RECT* design = FAnchoring.Design(control);
    return design != nullptr ? *design : RECT{};
}

void TForm2::Show() {
    ShowWindow(FHandle, SW_SHOW);
    UpdateWindow(FHandle);
    // Without a window manager (a kiosk desk) nothing else gives the window the keyboard.
    SetForegroundWindow(FHandle);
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
    FDesk.InputLanguageChanged();
}

void TForm2::ShowLayoutWarning() {
    FlashLayoutWarning(std::u16string(Label4HintText), LayoutWarningMs);
}

void TForm2::FlashLayoutWarning(const std::u16string& text, int hideMs) {
    FLayoutWarning = std::make_unique<THintWindow>(FHandle, FFonts->Status());
    RECT rect = FLayoutWarning->CalcHintRect(Scale(THintWindow::MaxTextWidth, FDpi), text);
    // At the window's outer top left corner, moved by the label's position in the client area.
    RECT frame;
    GetWindowRect(FHandle, &frame);
    RECT label;
    GetWindowRect(FLabel4, &label);
    MapWindowPoints(HWND_DESKTOP, FHandle, reinterpret_cast<POINT*>(&label), 2);
    OffsetRect(&rect, frame.left + label.left, frame.top + label.top);
    FLayoutWarning->ActivateHint(rect, text, static_cast<UINT>(hideMs));
}

bool TForm2::IsBoxOfWindow(HWND control) const {
    return control != nullptr && std::find(FBoxes.begin(), FBoxes.end(), control) != FBoxes.end();
}

void TForm2::FormKeyPress(char16_t& Key) {
    if (!FDesk.FormKeyPress(Key, IsBoxOfWindow(GetFocus()))) {
        Key = 0;
    }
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
    if (FErrorBox) {
        FErrorBox(FHandle, text);
    } else {
        ShowErrorBox(FHandle, text);
    }
    // The window and its box have the keyboard again, for the next swipe.
    if (IsWindow(focus) && IsChild(FHandle, focus)) {
        SetForegroundWindow(FHandle);
        SetFocus(focus);
    }
}

void TForm2::Button1Click() {
    DestroyWindow(FHandle);
}

void TForm2::Button3Click() {
    std::unique_ptr<TfrmAbout> created;
    if (frmAbout == nullptr) {
        created = std::make_unique<TfrmAbout>(FHandle, FTextFace);
        frmAbout = created.get();
    }
    TfrmAbout* dialog = frmAbout;
    dialog->ShowModal(FHandle, FOnAboutShown);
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
    return PutLicenseOnClipboard(FHandle, copy.Text, desk::WindowsClipboardHtml(copy.Html), json);
}

void TForm2::ShowNote(const std::u16string& note, bool idle) {
    if (idle) {
        KillTimer(FHandle, CopiedNoteTimer);
    }
    // What was copied shows in the idle note's place; screen readers read a status bar's
    // text.
    SendMessageW(FStatusBar1, SB_SETTEXTW, SBT_NOBORDERS, reinterpret_cast<LPARAM>(Wide(note)));
    InvalidateRect(FStatusBar1, nullptr, TRUE);
}

void TForm2::StartNoteTimer(int ms) {
    SetTimer(FHandle, CopiedNoteTimer, static_cast<UINT>(ms), nullptr);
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

void TForm2::MoveFocus(bool forward) {
    const auto current = std::find(FTabOrder.begin(), FTabOrder.end(), GetFocus());
    const std::size_t count = FTabOrder.size();
    std::size_t next = 0;
    if (current != FTabOrder.end()) {
        const auto at = static_cast<std::size_t>(current - FTabOrder.begin());
        next = forward ? (at + 1) % count : (at + count - 1) % count;
    } else if (!forward) {
        next = count - 1;
    }
    // A disabled control (Copy without a licence) is passed over; the boxes never are.
    while (!IsWindowEnabled(FTabOrder[next])) {
        next = forward ? (next + 1) % count : (next + count - 1) % count;
    }
    SetFocus(FTabOrder[next]);
    if (IsBoxOfWindow(FTabOrder[next])) {
        SendMessageW(FTabOrder[next], EM_SETSEL, 0, -1);
    }
}

bool TForm2::TakeAccelerator(wchar_t letter) {
    // The buttons' accelerators, with Alt: the focus stays where it is.
    const wchar_t lower = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter)));
    if (lower == L'x') {
        Button1Click();
        return true;
    }
    if (lower == L'a') {
        Button3Click();
        return true;
    }
    if (lower == L'c') {
        CopyLicense();
        return true;
    }
    return false;
}

bool TForm2::EnableAnyLayout(const desk::TReaderKeyTable& usLayout) {
    if (!RegisterKeyboardRawInput(FHandle)) {
        return false;
    }
    FDesk.EnableReaderKeys(usLayout);
    return true;
}

void TForm2::ReaderKeyInput(LPARAM rawInput) {
    const std::optional<TRawKey> key = ReadRawKey(rawInput);
    if (key) {
        ReaderKey(*key);
    }
}

void TForm2::ReaderKey(const TRawKey& key) {
    const desk::TReaderKeys* readerKeys = FDesk.ReaderKeys();
    if (readerKeys == nullptr || key.Extended || key.MakeCode >= desk::EvdevKeyCount) {
        return;
    }
    // Shift is the reader's wherever the focus is in the window.
    if (readerKeys->IsShiftKey(key.MakeCode)) {
        FDesk.ReaderKey(key.MakeCode, key.Press);
        return;
    }
    const bool shortcut = ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU) | GetKeyState(VK_LWIN) |
                            GetKeyState(VK_RWIN)) &
                           0x8000) != 0;
    if (!key.Press || !IsBoxOfWindow(GetFocus()) || shortcut ||
        !readerKeys->IsReaderKey(key.MakeCode)) {
        return;
    }
    // Decided now: the layout's own key-down of this key, which comes next, is dropped.
    ++FReadKeyDowns[key.MakeCode];
    FDesk.ReaderKey(key.MakeCode, true);
}

void TForm2::TypeIntoFocusedBox(char16_t character) {
    HWND focus = GetFocus();
    if (IsBoxOfWindow(focus)) {
        const wchar_t typed[2] = {static_cast<wchar_t>(character), L'\0'};
        SendMessageW(focus, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
    }
}

bool TForm2::SwallowsReadKey(const MSG& message) {
    if (FDesk.ReaderKeys() == nullptr || message.message != WM_KEYDOWN) {
        return false;
    }
    const TRawKey key = KeyOfKeyMessage(message.message, message.lParam);
    if (key.Extended || key.MakeCode >= desk::EvdevKeyCount || FReadKeyDowns[key.MakeCode] == 0) {
        return false;
    }
    --FReadKeyDowns[key.MakeCode];
    return true;
}

void TForm2::ForgetReaderKeys() {
    if (desk::TReaderKeys* readerKeys = FDesk.ReaderKeys()) {
        readerKeys->ReleaseShift();
    }
    FReadKeyDowns.fill(0);
}

bool TForm2::PreviewMessage(const MSG& message) {
    if (FHandle == nullptr || (message.hwnd != FHandle && !IsChild(FHandle, message.hwnd))) {
        return false;
    }
    try {
        switch (message.message) {
        case WM_KEYDOWN: {
            if (SwallowsReadKey(message)) {
                return true;
            }
            const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // Ctrl+Shift+C copies wherever the focus is in the window, and is neither typed
            // into a box nor captured (translated, it would be a character).
            if (message.wParam == 'C' && control && shift && (GetKeyState(VK_MENU) & 0x8000) == 0) {
                CopyLicense();
                return true;
            }
            if (message.wParam == VK_TAB && !control) {
                MoveFocus(!shift);
                return true;
            }
            // Enter presses the focused button.
            if (message.wParam == VK_RETURN && IsButton(message.hwnd)) {
                Click(message.hwnd);
                return true;
            }
            return false;
        }
        case WM_CHAR: {
            char16_t key = static_cast<char16_t>(message.wParam);
            FormKeyPress(key);
            return key == 0;
        }
        case WM_SYSCHAR:
            return TakeAccelerator(static_cast<wchar_t>(message.wParam));
        default:
            return false;
        }
    } catch (const std::exception& error) {
        ShowException(FromUtf8(error.what()));
    } catch (...) {
        ShowException(u"Unknown exception");
    }
    return true;
}

LRESULT TForm2::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(FHandle, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(FHandle, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, FBrushes.Window());
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control == FLabel1) {
            SetTextColor(dc, cobalt::TitleText);
            SetBkColor(dc, cobalt::TitleBackground);
            return reinterpret_cast<LRESULT>(FBrushes.Title());
        }
        SetTextColor(dc, control == FLabel4 ? cobalt::IndicatorText : cobalt::WindowText);
        SetBkColor(dc, cobalt::WindowBackground);
        return reinterpret_cast<LRESULT>(FBrushes.Window());
    }
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool focused = reinterpret_cast<HWND>(lParam) == GetFocus();
        SetTextColor(dc, cobalt::EditText);
        SetBkColor(dc, focused ? cobalt::EditFocusedBackground : cobalt::EditBackground);
        return reinterpret_cast<LRESULT>(FBrushes.Edit(focused));
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (IsButton(item.hwndItem)) {
            PaintButton(item);
            return TRUE;
        }
        break;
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
            if (focus != nullptr && IsChild(FHandle, focus)) {
                FFocusWhenDeactivated = focus;
            }
            ForgetReaderKeys();
        } else {
            SetFocus(IsWindow(FFocusWhenDeactivated) ? FFocusWhenDeactivated : EdtDRIVING_NO());
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(IsWindow(FFocusWhenDeactivated) ? FFocusWhenDeactivated : EdtDRIVING_NO());
        return 0;
    case WM_KILLFOCUS:
        if (!IsChild(FHandle, reinterpret_cast<HWND>(wParam))) {
            ForgetReaderKeys();
        }
        break;
    case WM_INPUTLANGCHANGE:
        InputLanguageChanged();
        // The default handling passes the notification on to the controls.
        break;
    case WM_INPUT:
        if (GET_RAWINPUT_CODE_WPARAM(wParam) == RIM_INPUT) {
            ReaderKeyInput(lParam);
        }
        break;
    case WM_TIMER:
        if (wParam == CopiedNoteTimer) {
            KillTimer(FHandle, CopiedNoteTimer);
            FDesk.NoteTimeUp();
            return 0;
        }
        break;
    case WM_DESTROY:
        KillTimer(FHandle, CopiedNoteTimer);
        FLayoutWarning.reset();
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        FHandle = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT CALLBACK TForm2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm2*>(create->lpCreateParams);
        form->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm2*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception ever leaves a window procedure: it ends in the error box.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        form->ShowException(FromUtf8(error.what()));
    } catch (...) {
        form->ShowException(u"Unknown exception");
    }
    return 0;
}

} // namespace tolvik::windows
