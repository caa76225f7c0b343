#include "windows/TForm2.h"

#include "cardreader/LicenseChecks.h"
#include "cardreader/LocalToday.h"
#include "desk/LicenseCopy.h"
#include "records/LicenseJson.h"
#include "windows/BoxFrame.h"
#include "windows/BuildInfo.h"
#include "windows/ButtonPainter.h"
#include "windows/CheckLabel.h"
#include "windows/Dpi.h"
#include "windows/ErrorBox.h"
#include "windows/LicenseClipboard.h"
#include "windows/PercentClosesDialog.h"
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
#include <utility>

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

// A box with its label as laid out (96-dpi units): the label 30 pixels above the box.
struct TRow {
    TBox Box;
    const char16_t* Label;
    int LabelTop;
    int LabelWidth;
};

constexpr TRow Rows[] = {
    {TBox::DRIVING_NO, u"เลขที่ใบอนุญาต, NO", 38, 144},
    {TBox::DRIVING_TYPE, u"ชนิดใบอนุญาต, Type", 103, 150},
    {TBox::CID, u"เลขประจำตัวประชาชน , Identification Number", 168, 333},
    {TBox::OWNERNAME, u"ชื่อ, Name", 233, 77},
    {TBox::SEX, u"เพศ, Gender", 298, 96},
    {TBox::BIRTHDATE, u"วันเกิด, Date of Birth (DD/MM/YYYY)", 363, 285},
    {TBox::EXPIRE_DATE, u"วันหมดอายุ (Expire date YYMM)", 428, 244},
    {TBox::ISSUE_BY, u"นายทะเบียนจังหวัด, Issued", 493, 186},
};
constexpr int BoxLeft = 23;
constexpr int BoxOffset = 30;
constexpr int BoxWidth = 695;
constexpr int BoxHeight = 29;
constexpr int LabelHeight = 24;
constexpr RECT Label1Design{0, 0, 736, 24};
constexpr RECT Label4Design{590, 30, 590 + 114, 30 + 21};
constexpr RECT Button1Design{618, 572, 618 + 100, 572 + 30};
constexpr RECT Button3Design{23, 572, 23 + 75, 572 + 30};
constexpr RECT Button2Design{110, 572, 110 + 100, 572 + 30};

// The boxes whose checks are shown inside them.
bool HasCheck(TBox box) {
    return box == TBox::CID || box == TBox::BIRTHDATE || box == TBox::EXPIRE_DATE;
}

RECT LabelDesign(const TRow& row, int width, int height) {
    return {BoxLeft, row.LabelTop, BoxLeft + width, row.LabelTop + height};
}

RECT BoxDesign(const TRow& row) {
    const int top = row.LabelTop + BoxOffset;
    return {BoxLeft, top, BoxLeft + BoxWidth, top + BoxHeight};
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
    switch (severity) {
    case TSeverity::Valid:
        return cobalt::ValidText;
    case TSeverity::Caution:
        return cobalt::Caution;
    case TSeverity::Failure:
        return cobalt::Failure;
    case TSeverity::Neutral:
        break;
    }
    return cobalt::WindowText;
}

TBoxMark MarkOf(TSeverity severity) {
    return severity == TSeverity::Failure   ? TBoxMark::Failure
           : severity == TSeverity::Caution ? TBoxMark::Caution
                                            : TBoxMark::None;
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
      FTextFace(ThaiTextFace()), FSymbolFace(SymbolFace()),
      FStatusNote(u"Tolvik Thai Driving License Reader " +
                  FromUtf8(TOLVIK_WINDOWS_VERSION " \u2014 free software, GNU GPL v3+")) {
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

HWND TForm2::AddControl(const wchar_t* windowClass, const char16_t* text, DWORD style, int id,
                        const RECT& design, unsigned anchors) {
    const std::u16string caption(text != nullptr ? text : u"");
    HWND control = CreateWindowExW(0, windowClass, Wide(caption), WS_CHILD | WS_VISIBLE | style, 0,
                                   0, 0, 0, FHandle, reinterpret_cast<HMENU>(INT_PTR{id}),
                                   GetModuleHandleW(nullptr), nullptr);
    FAnchoring.Add(control, design, anchors);
    return control;
}

void TForm2::CreateControls() {
    // Created in the order of the window's z-order: each label right before its box, so that
    // screen readers name every box by its label.
    FLabel1 = AddControl(L"STATIC", u"Tolvik Thai Driving License Reader Version Alpha.",
                         SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0, Label1Design,
                         AnchorLeft | AnchorTop | AnchorRight);
    FLabel4 = AddControl(L"STATIC", desk::TLayoutGate::EnglishIndicator.data(),
                         SS_LEFT | SS_NOPREFIX, 0, Label4Design, AnchorTop | AnchorRight);
    int id = FirstBoxId;
    for (const TRow& row : Rows) {
        const std::size_t i = Index(row.Box);
        FLabels[i] =
            AddControl(L"STATIC", row.Label, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0,
                       LabelDesign(row, row.LabelWidth, LabelHeight), AnchorLeft | AnchorTop);
        FBoxes[i] = AddControl(L"EDIT", nullptr, WS_TABSTOP | ES_AUTOHSCROLL, id++, BoxDesign(row),
                               AnchorLeft | AnchorTop | AnchorRight);
        TBoxFrame::Attach(FBoxes[i]);
        if (HasCheck(row.Box)) {
            FChecks[i] = std::make_unique<TCheckLabel>(FBoxes[i], BoxTextMargin);
        }
    }
    FButton1 = AddControl(L"BUTTON", u"E&xit", WS_TABSTOP | BS_OWNERDRAW, Button1Id, Button1Design,
                          AnchorRight | AnchorBottom);
    FButton3 = AddControl(L"BUTTON", u"&About", WS_TABSTOP | BS_OWNERDRAW, Button3Id, Button3Design,
                          AnchorLeft | AnchorBottom);
    // Enabled while a licence is shown.
    FButton2 = AddControl(L"BUTTON", u"&Copy", WS_TABSTOP | WS_DISABLED | BS_OWNERDRAW, Button2Id,
                          Button2Design, AnchorLeft | AnchorBottom);
    for (HWND button : {FButton1, FButton3, FButton2}) {
        SetWindowSubclass(button, ButtonProc, ButtonSubclassId,
                          reinterpret_cast<DWORD_PTR>(&FFocusBeforeClick));
    }
    FStatusBar1 = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                  FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    int parts[] = {-1};
    SendMessageW(FStatusBar1, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    SendMessageW(FStatusBar1, SB_SETTEXTW, SBT_NOBORDERS,
                 reinterpret_cast<LPARAM>(FStatusNote.c_str()));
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
    for (const TRow& row : Rows) {
        const std::size_t i = Index(row.Box);
        const SIZE text = TextSize(FFonts->Label(), WindowText(FLabels[i]));
        const int width = std::max(row.LabelWidth, Unscale(text.cx, FDpi));
        const int height = std::max(LabelHeight, std::min(BoxOffset, Unscale(text.cy, FDpi)));
        FAnchoring.SetDesign(FLabels[i], LabelDesign(row, width, height));
    }
    const SIZE title = TextSize(FFonts->Label(), WindowText(FLabel1));
    RECT label1 = Label1Design;
    label1.bottom = label1.top +
                    std::min(int{Label4Design.top}, std::max(LabelHeight, Unscale(title.cy, FDpi)));
    FAnchoring.SetDesign(FLabel1, label1);
    // The indicator is anchored right: it grows to the left, its text stays in the window.
    const SIZE indicator = TextSize(FFonts->Window(), WindowText(FLabel4));
    RECT label4 = Label4Design;
    label4.left = label4.right - std::max(int{Label4Design.right - Label4Design.left},
                                          Unscale(indicator.cx, FDpi) + 2);
    label4.bottom = label4.top + std::max(int{Label4Design.bottom - Label4Design.top},
                                          Unscale(indicator.cy, FDpi));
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
    // The English name, as on every layout change: the gate compares with "KBD: ENGLISH".
    FGate.SetLanguage(KeyboardLanguageName(std::u16string()), ActiveLayoutTypesAsUs());
    SetWindowText(FLabel4, FGate.IndicatorText());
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
    const std::u16string layoutId = FKeyboardLayout.ActiveLayoutId();
    const bool warn =
        FGate.LanguageChanged(KeyboardLanguageName(layoutId), ActiveLayoutTypesAsUs());
    ForgetReaderKeys();
    SetWindowText(FLabel4, FGate.IndicatorText());
    AutoSizeLabels();
    LayOut();
    if (warn) {
        ShowLayoutWarning();
    }
}

void TForm2::ShowLayoutWarning() {
    FLayoutWarning = std::make_unique<THintWindow>(FHandle, FFonts->Status());
    const std::u16string text(Label4HintText);
    RECT rect = FLayoutWarning->CalcHintRect(Scale(THintWindow::MaxTextWidth, FDpi), text);
    // The window's outer edges plus the label's position in the client area, as the warning
    // has always been placed.
    RECT frame;
    GetWindowRect(FHandle, &frame);
    RECT label;
    GetWindowRect(FLabel4, &label);
    MapWindowPoints(HWND_DESKTOP, FHandle, reinterpret_cast<POINT*>(&label), 2);
    OffsetRect(&rect, frame.left + label.left, frame.top + label.top);
    FLayoutWarning->ActivateHint(rect, text, LayoutWarningMs);
}

bool TForm2::IsBoxOfWindow(HWND control) const {
    return control != nullptr && std::find(FBoxes.begin(), FBoxes.end(), control) != FBoxes.end();
}

void TForm2::FormKeyPress(char16_t& Key) {
    if (!ShowStep(FCapture.FormKeyPress(Key, IsBoxOfWindow(GetFocus()), FGate))) {
        Key = 0;
    }
}

bool TForm2::ShowStep(const desk::TCaptureStep& step) {
    if (step.ClearFields) {
        ClearFields();
        FNextCardBegun = FNextCardBegun || FErrorBoxOpen;
    }
    if (step.Decoded) {
        ShowLicense(FCapture.License());
    }
    if (step.NotRead) {
        // Emptied as by a "%", the focused box keeping what the swipe typed into it.
        HWND focus = GetFocus();
        ClearFields();
        if (IsBoxOfWindow(focus)) {
            SetWindowText(focus, step.Typed);
        }
    }
    EnableWindow(FButton2, FCapture.LicenseShown());
    ShowSwipeNote();
    if (step.Decoded && FCopyOnRead) {
        CopyLicense();
    }
    if (!step.Error.empty()) {
        // The error leaves the key press: the character goes no further.
        ShowException(step.Error);
        return false;
    }
    return !step.Swallow;
}

TDate TForm2::Today() const {
    return FReferenceDate ? *FReferenceDate : LocalToday();
}

void TForm2::ShowLicense(const TDrivingLicenseInfo& license) {
    const desk::TLicenseView view = desk::MakeLicenseView(license, Today(), FDateSeparator);
    for (TBox box : {TBox::DRIVING_NO, TBox::DRIVING_TYPE, TBox::CID, TBox::SEX, TBox::BIRTHDATE,
                     TBox::OWNERNAME, TBox::ISSUE_BY, TBox::EXPIRE_DATE}) {
        SetWindowText(Box(box), view.Boxes[Index(box)]);
    }
    ShowChecks(view);
}

void TForm2::ShowChecks(const desk::TLicenseView& view) {
    ClearChecks();
    for (const desk::TCheckView& check : view.Checks) {
        const std::size_t i = Index(check.Box);
        if (FChecks[i] == nullptr) {
            continue;
        }
        FChecks[i]->Show(check.Verdict, check.Text, SeverityColour(check.Severity));
        FToolTips->SetTip(FChecks[i]->Handle(), check.Text);
        FToolTips->SetTip(FBoxes[i], check.Text);
        TBoxFrame::SetMark(FBoxes[i], MarkOf(check.Severity));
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

void TForm2::ClearFields() {
    for (TBox box : {TBox::CID, TBox::SEX, TBox::BIRTHDATE, TBox::OWNERNAME, TBox::EXPIRE_DATE,
                     TBox::DRIVING_NO, TBox::DRIVING_TYPE, TBox::ISSUE_BY}) {
        SetWindowText(Box(box), u"");
    }
    ClearChecks();
}

void TForm2::ShowException(const std::u16string& text) {
    HWND focus = GetFocus();
    FNextCardBegun = false;
    bool percent = false;
    {
        // While the box is open a "%" is the next card's first key: it closes the box.
        const TPercentClosesDialog percentWatch(percent);
        FErrorBoxOpen = true;
        if (FErrorBox) {
            FErrorBox(FHandle, text);
        } else {
            ShowErrorBox(FHandle, text);
        }
        FErrorBoxOpen = false;
    }
    // The window and its box have the keyboard again, for the next swipe.
    if (IsWindow(focus) && IsChild(FHandle, focus)) {
        SetForegroundWindow(FHandle);
        SetFocus(focus);
        if (percent && !std::exchange(FNextCardBegun, false)) {
            // Typed into the box: the rest of the card follows it there.
            char16_t key = u'%';
            FormKeyPress(key);
            if (key != 0) {
                SendMessageW(focus, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"%"));
            }
        }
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

void TForm2::CopyLicense() {
    if (!FCapture.LicenseShown()) {
        return;
    }
    const TDate today = Today();
    const TDrivingLicenseInfo& license = FCapture.License();
    const desk::TLicenseView view = desk::MakeLicenseView(license, today, FDateSeparator);
    const desk::TLicenseCopy copy = desk::MakeLicenseCopy(view);
    const TLicenseChecks checks = CheckLicense(license, today);
    if (PutLicenseOnClipboard(FHandle, copy.Text, desk::WindowsClipboardHtml(copy.Html),
                              LicenseJson(license, &checks))) {
        ShowCopiedNote(desk::CopiedNote(view));
    }
}

void TForm2::ShowCopiedNote(const std::u16string& note) {
    // In the note's place for a while; screen readers read a status bar's text.
    SendMessageW(FStatusBar1, SB_SETTEXTW, SBT_NOBORDERS, reinterpret_cast<LPARAM>(Wide(note)));
    InvalidateRect(FStatusBar1, nullptr, TRUE);
    SetTimer(FHandle, CopiedNoteTimer, CopiedNoteMs, nullptr);
}

void TForm2::ShowSwipeNote() {
    const std::u16string note(FCapture.Note());
    if (note == FSwipeNote) {
        return;
    }
    FSwipeNote = note;
    if (!note.empty()) {
        // In place of a word on a copy: what the boxes show now is no licence.
        KillTimer(FHandle, CopiedNoteTimer);
        SendMessageW(FStatusBar1, SB_SETTEXTW, SBT_NOBORDERS, reinterpret_cast<LPARAM>(Wide(note)));
        InvalidateRect(FStatusBar1, nullptr, TRUE);
    } else {
        ShowStatusNote();
    }
}

void TForm2::ShowStatusNote() {
    KillTimer(FHandle, CopiedNoteTimer);
    SendMessageW(FStatusBar1, SB_SETTEXTW, SBT_NOBORDERS,
                 reinterpret_cast<LPARAM>(Wide(FStatusNote)));
    InvalidateRect(FStatusBar1, nullptr, TRUE);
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

TRawInputRegistration& TForm2::RawInputRegistration() {
    if (FRawInputApi == nullptr) {
        FRawInputApi = &Win32RawInput();
    }
    if (FRawInput == nullptr) {
        FRawInput = std::make_unique<TRawInputRegistration>(*FRawInputApi, FHandle);
    }
    return *FRawInput;
}

bool TForm2::EnableAnyLayout(const desk::TReaderKeyTable& usLayout) {
    FAnyLayout = SetUsLayout(usLayout);
    return FAnyLayout;
}

bool TForm2::SetUsLayout(const desk::TReaderKeyTable& usLayout) {
    if (!RawInputRegistration().Add(TRawInputUse::WindowKeys)) {
        return false;
    }
    FUsLayout = &usLayout;
    FReaderKeys = std::make_unique<desk::TReaderKeys>(usLayout);
    // The layout was judged without the US keys when the window was made.
    FGate.SetLanguage(KeyboardLanguageName(std::u16string()), ActiveLayoutTypesAsUs());
    SetWindowText(FLabel4, FGate.IndicatorText());
    return true;
}

bool TForm2::ActiveLayoutTypesAsUs() const {
    if (FUsLayout == nullptr || !FKeyboardLayout.KnowsKeys()) {
        return true;
    }
    return desk::TypesAsUs(*FUsLayout, [this](uint32_t scanCode, bool shift) {
        return FKeyboardLayout.ActiveLayoutKey(scanCode, shift);
    });
}

bool TForm2::EnableReader(desk::TReaderDeviceId reader, const desk::TReaderKeyTable& usLayout) {
    if (!RawInputRegistration().Add(TRawInputUse::Reader)) {
        return false;
    }
    FReaderDeviceKeys = std::make_unique<desk::TReaderKeys>(usLayout);
    FReaderDevice = std::make_unique<TReaderDeviceFilter>(reader, *FRawInputApi);
    FReaderDevice->FindAttached();
    ShowReaderConnection();
    return true;
}

void TForm2::ShowReaderConnection() {
    FStatusNote = desk::ReaderConnectionNote(FReaderDevice->Reader(), FReaderDevice->Connected());
    ShowStatusNote();
}

void TForm2::InputDeviceChanged(WPARAM change, HANDLE device) {
    if (FReaderDevice != nullptr && FReaderDevice->DeviceChanged(change, device)) {
        ShowReaderConnection();
    }
}

void TForm2::ReaderKeyInput(LPARAM rawInput, bool foreground) {
    const std::optional<TRawKey> key = ReadRawKey(rawInput);
    if (key) {
        ReaderKey(*key, foreground);
    }
}

void TForm2::ReaderKey(const TRawKey& key, bool foreground) {
    if (FReaderDevice != nullptr && FReaderDevice->IsReader(key.Device)) {
        ReaderDeviceKey(key, foreground);
        return;
    }
    // Other keyboards' keys are read by key code only as they are typed into the window.
    if (!foreground || !ReadsKeyCodes() || key.Extended || key.MakeCode >= desk::EvdevKeyCount) {
        return;
    }
    // Shift is the reader's wherever the focus is in the window: set or cleared, never
    // toggled (a held key repeats its presses without releases).
    if (FReaderKeys->IsShiftKey(key.MakeCode)) {
        FReaderKeys->Key(key.MakeCode, key.Press);
        return;
    }
    HWND focus = GetFocus();
    const bool shortcut = ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU) | GetKeyState(VK_LWIN) |
                            GetKeyState(VK_RWIN)) &
                           0x8000) != 0;
    if (!key.Press || !IsBoxOfWindow(focus) || shortcut ||
        !FReaderKeys->IsReaderKey(key.MakeCode)) {
        return;
    }
    // Decided now: the layout's own key-down of this key, which comes next, is dropped.
    ++FReadKeyDowns[key.MakeCode];
    const char16_t character = FReaderKeys->Key(key.MakeCode, true);
    if (character == 0) {
        return;
    }
    // A reader's key is read whatever the layout; the box shows its character only as the
    // layout's own typing would (while the gate is open).
    if (ShowStep(FCapture.ReaderKeyPress(character, FGate))) {
        TypeReaderCharacter(focus, character);
    }
}

void TForm2::TypeReaderCharacter(HWND box, char16_t character) {
    // Enter only decodes.
    if (character != u'\r') {
        const wchar_t typed[2] = {static_cast<wchar_t>(character), L'\0'};
        SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
    }
}

void TForm2::ReaderDeviceKey(const TRawKey& key, bool foreground) {
    if (key.Extended || key.MakeCode >= desk::EvdevKeyCount) {
        return;
    }
    if (FReaderDeviceKeys->IsShiftKey(key.MakeCode)) {
        FReaderDeviceKeys->Key(key.MakeCode, key.Press);
        return;
    }
    if (!key.Press || !FReaderDeviceKeys->IsReaderKey(key.MakeCode)) {
        return;
    }
    // While the window has the keyboard, the key's own key-down message comes next: it is
    // dropped, so that the swipe is read once, not also as typing.
    HWND focus = GetFocus();
    const bool typedHere =
        foreground && focus != nullptr && (focus == FHandle || IsChild(FHandle, focus));
    if (typedHere) {
        ++FReadKeyDowns[key.MakeCode];
    }
    const char16_t character = FReaderDeviceKeys->Key(key.MakeCode, true);
    if (character == 0) {
        return;
    }
    const desk::TCaptureStep step = FCapture.ReaderKeyPress(character, FGate);
    // Never the focus from the program in front: a minimised window only flashes its
    // taskbar button once its swipe is read.
    if ((step.Decoded || step.NotRead || !step.Error.empty()) && IsIconic(FHandle)) {
        FLASHWINFO flash{sizeof(flash), FHandle, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    }
    if (ShowStep(step) && typedHere && IsBoxOfWindow(focus)) {
        TypeReaderCharacter(focus, character);
    }
}

bool TForm2::SwallowsReadKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) {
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
    if (FReaderKeys != nullptr) {
        FReaderKeys->ReleaseShift();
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
        if (!IsChild(FHandle, reinterpret_cast<HWND>(wParam))) {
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
    case WM_TIMER:
        if (wParam == CopiedNoteTimer) {
            ShowStatusNote();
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
