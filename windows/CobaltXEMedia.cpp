#include "windows/CobaltXEMedia.h"

#include <initializer_list>

namespace tolvik::windows {

TCobaltBrushes::TCobaltBrushes()
    : FWindow(CreateSolidBrush(cobalt::WindowBackground)),
      FTitle(CreateSolidBrush(cobalt::TitleBackground)),
      FEdit(CreateSolidBrush(cobalt::EditBackground)),
      FEditFocused(CreateSolidBrush(cobalt::EditFocusedBackground)),
      FStatus(CreateSolidBrush(cobalt::StatusBackground)) {}

TCobaltBrushes::~TCobaltBrushes() {
    for (HBRUSH brush : {FWindow, FTitle, FEdit, FEditFocused, FStatus}) {
        DeleteObject(brush);
    }
}

} // namespace tolvik::windows
