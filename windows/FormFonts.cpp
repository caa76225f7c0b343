#include "windows/FormFonts.h"

#include "windows/Dpi.h"
#include "windows/WideText.h"

#include <algorithm>
#include <initializer_list>

namespace tolvik::windows {

HFONT TFormFonts::Create(const std::u16string& face, int pixels, int dpi) {
    LOGFONTW font{};
    // Negative: the character height without the internal leading.
    font.lfHeight = -Scale(pixels, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    const std::size_t length = std::min(face.size(), std::size_t{LF_FACESIZE - 1});
    std::copy_n(face.begin(), length, reinterpret_cast<char16_t*>(font.lfFaceName));
    return CreateFontIndirectW(&font);
}

TFormFonts::TFormFonts(const std::u16string& face, int dpi)
    : FWindow(Create(face, WindowPixels, dpi)), FLabel(Create(face, LabelPixels, dpi)),
      FStatus(Create(face, StatusPixels, dpi)) {}

TFormFonts::~TFormFonts() {
    for (HFONT font : {FWindow, FLabel, FStatus}) {
        DeleteObject(font);
    }
}

} // namespace tolvik::windows
