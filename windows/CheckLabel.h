#pragma once

#include <string>
#include <windows.h>

namespace tolvik::windows {

// A licence check's verdict inside its edit box, at the box's right end: as wide as the
// verdict, 6 pixels (at 96 dpi) from the box's right edge, inside the box's frame, and the
// box's right text margin widened so that typed text never runs under it. Hidden while there
// is no check.
//
// A STATIC child of the box whose window text is the check's whole text, the name screen
// readers read for it (MSAA names a static by its text), while it paints the short verdict
// (owner-drawn) in the check's colour, on the box's background, its marks from the symbol
// face. Clicks pass through it to the box. Subclasses the box for as long as the box lives.
class TCheckLabel {
public:
    static constexpr int Inset = 6;

    // textMargin: the box's own text margins (96-dpi units), kept on the right while hidden.
    TCheckLabel(HWND edit, int textMargin);
    ~TCheckLabel();
    TCheckLabel(const TCheckLabel&) = delete;
    TCheckLabel& operator=(const TCheckLabel&) = delete;

    void Show(const std::u16string& verdict, const std::u16string& text, COLORREF colour);
    void Hide();
    // The fonts of the verdict (text face, and symbols for the marks it lacks, or null), at
    // the window's resolution; the label keeps no font of its own.
    void SetFonts(HFONT text, HFONT symbols, int dpi);

    HWND Handle() const { return FHandle; }
    const std::u16string& Verdict() const { return FVerdict; }
    COLORREF Colour() const { return FColour; }
    HFONT TextFont() const { return FText; }
    HFONT SymbolFont() const { return FSymbols; }

private:
    static LRESULT CALLBACK BoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR label);
    void Place();
    void Paint(const DRAWITEMSTRUCT& item) const;

    HWND FEdit;
    HWND FHandle;
    int FTextMargin;
    std::u16string FVerdict;
    COLORREF FColour = 0;
    HFONT FText = nullptr;
    HFONT FSymbols = nullptr;
    int FDpi = 96;
};

} // namespace tolvik::windows
