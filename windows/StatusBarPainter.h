#pragma once

#include <windows.h>

namespace tolvik::windows {

// Paints a status bar in the style's colours: its first part's text, light on the darkest
// blue. The control keeps its own sizing and its texts (SB_SETTEXT, SB_GETTEXT); only the
// painting is ours. Subclasses it for as long as it lives.
void PaintInCobalt(HWND statusBar);

} // namespace tolvik::windows
