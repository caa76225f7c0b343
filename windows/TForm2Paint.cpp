// The main window's painting: the style's colours for its background, labels and boxes, and
// its owner-drawn buttons.

#include "windows/ButtonPainter.h"
#include "windows/CobaltXEMedia.h"
#include "windows/TForm2.h"

namespace tolvik::windows {

// Returns a result only for the messages painted here; nullopt tells the caller to handle the
// message the usual way.
std::optional<LRESULT> TForm2::PaintMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Returning 1 marks the background as erased, so the window's brush is the only fill beneath
    // the controls.
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, FBrushes.Window());
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        // The title label has its own colours; every other static, the indicator FLabel4 included,
        // is drawn on the window brush.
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
        // The box holding the focus gets another background; the returned brush is chosen by the
        // same flag, so the fill and the text's background match.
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
        // Owner-drawn items that are not buttons fall through to nullopt.
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

} // namespace tolvik::windows
