#pragma once

#include "desk/FormDesign.h"

#include <string>
#include <windows.h>

namespace tolvik::windows {

// The fonts of the program's windows at one resolution: the window font of 21 pixels, the
// labels' 24 pixels and the status bar's, all in a face that holds Thai.
class TFormFonts {
public:
    static constexpr int WindowPixels = desk::form::WindowFontPixels;
    static constexpr int LabelPixels = desk::form::LabelFontPixels;
    static constexpr int StatusPixels = 13;

    TFormFonts(const std::u16string& face, int dpi);
    ~TFormFonts();
    TFormFonts(const TFormFonts&) = delete;
    TFormFonts& operator=(const TFormFonts&) = delete;

    HFONT Window() const { return FWindow; }
    HFONT Label() const { return FLabel; }
    HFONT Status() const { return FStatus; }

    // A font of the face whose characters are pixels high (the em, as a form's font height).
    static HFONT Create(const std::u16string& face, int pixels, int dpi);

private:
    HFONT FWindow;
    HFONT FLabel;
    HFONT FStatus;
};

} // namespace tolvik::windows
