#pragma once

#include <windows.h>

namespace tolvik::windows {

// Draws an owner-drawn push button in the style's colours: a blue gradient, lighter border
// with the focus, darker while pressed; the caption with its accelerator letter underlined.
void PaintButton(const DRAWITEMSTRUCT& item);

} // namespace tolvik::windows
