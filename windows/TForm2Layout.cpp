// The main window's layout: its controls made and placed from the form's design, scaled to
// the monitor's resolution, labels sized to their texts.

#include "windows/BoxFrame.h"
#include "windows/CheckLabel.h"
#include "windows/Dpi.h"
#include "windows/StatusBarPainter.h"
#include "windows/TForm2.h"
#include "windows/WideText.h"

#include <algorithm>
#include <commctrl.h>

namespace tolvik::windows {

using desk::TBox;

namespace {

constexpr UINT_PTR ButtonSubclassId = 0x427574; // "But"
// The boxes' text margins, left and right.
constexpr int BoxTextMargin = 4;

namespace form = desk::form;

constexpr RECT Design(const desk::TRect& rect) {
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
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

desk::TSize Unscale(SIZE pixels, int dpi) {
    return {Unscale(pixels.cx, dpi), Unscale(pixels.cy, dpi)};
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

} // namespace

HWND TForm2::AddControl(const wchar_t* windowClass, const desk::TControlDesign& design, DWORD style,
                        int id) {
    const std::u16string caption(design.Caption);
    HWND control = CreateWindowExW(0, windowClass, Wide(caption), WS_CHILD | WS_VISIBLE | style, 0,
                                   0, 0, 0, Handle(), reinterpret_cast<HMENU>(INT_PTR{id}),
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
        if (form::HasCheck(row.Box)) {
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
                                  Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    int parts[] = {-1};
    SendMessageW(FStatusBar1, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    PaintInCobalt(FStatusBar1);

    for (std::size_t i = 0; i < desk::BoxCount; ++i) {
        FTabOrder[i] = FBoxes[i];
    }
    FTabOrder[8] = FButton1;
    FTabOrder[9] = FButton3;
    // Copy comes last: Exit and About keep the places the form gives them in the tab order.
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
    // As tall as the room above the box, the text centred in it: the line of a Thai face is
    // taller than the 24 pixels laid out, its marks above and below the letters need the room.
    for (const desk::TBoxDesign& row : form::Boxes) {
        const std::size_t i = Index(row.Box);
        const SIZE text = TextSize(FFonts->Label(), WindowText(FLabels[i]));
        FAnchoring.SetDesign(FLabels[i], Design(form::FittedLabel(row, Unscale(text, FDpi))));
    }
    const SIZE title = TextSize(FFonts->Label(), WindowText(FLabel1));
    FAnchoring.SetDesign(FLabel1, Design(form::FittedTitle(Unscale(title, FDpi))));
    // Two units of room beside the indicator's text.
    desk::TSize indicator = Unscale(TextSize(FFonts->Window(), WindowText(FLabel4)), FDpi);
    indicator.Width += 2;
    FAnchoring.SetDesign(FLabel4, Design(form::FittedIndicator(indicator)));
}

void TForm2::LayOut() {
    RECT client;
    GetClientRect(Handle(), &client);
    FAnchoring.Apply({client.right, client.bottom}, FDpi);
    SendMessageW(FStatusBar1, WM_SIZE, 0, 0);
}

RECT TForm2::DesignGeometry(HWND control) const {
    const RECT* design = FAnchoring.Design(control);
    return design != nullptr ? *design : RECT{};
}

} // namespace tolvik::windows
