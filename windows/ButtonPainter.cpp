#include "windows/ButtonPainter.h"

#include "windows/CobaltXEMedia.h"

#include <vector>

namespace tolvik::windows {

namespace {

void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    TRIVERTEX corners[2] = {};
    corners[0].x = rect.left;
    corners[0].y = rect.top;
    corners[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
    corners[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
    corners[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
    corners[1].x = rect.right;
    corners[1].y = rect.bottom;
    corners[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
    corners[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
    corners[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
    GRADIENT_RECT span{0, 1};
    // gdi32's own entry: no msimg32 to load at start-up.
    GdiGradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
}

} // namespace

void PaintButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    if (pressed) {
        HBRUSH fill = CreateSolidBrush(cobalt::ButtonPressed);
        FillRect(dc, &rect, fill);
        DeleteObject(fill);
    } else {
        FillGradient(dc, rect, cobalt::ButtonTop, cobalt::ButtonBottom);
    }
    HBRUSH border = CreateSolidBrush(focused ? cobalt::ButtonFocusedBorder : cobalt::ButtonBorder);
    FrameRect(dc, &rect, border);
    DeleteObject(border);

    std::vector<wchar_t> caption(static_cast<std::size_t>(GetWindowTextLengthW(item.hwndItem)) + 1);
    GetWindowTextW(item.hwndItem, caption.data(), static_cast<int>(caption.size()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? cobalt::ButtonDisabledText : cobalt::ButtonText);
    // Keyboard cues stay as the system has them (hidden until Alt is pressed, on Windows).
    const LRESULT cues = SendMessageW(item.hwndItem, WM_QUERYUISTATE, 0, 0);
    const UINT prefix = (cues & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
    DrawTextW(dc, caption.data(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);
}

} // namespace tolvik::windows
