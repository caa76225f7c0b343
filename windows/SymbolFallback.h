#pragma once

#include <string>
#include <windows.h>

namespace tolvik::windows {

// GDI controls draw every character in their one font; the Thai faces have no check marks
// (✓ ✗). A text drawn here takes each character the primary font lacks from a face of
// symbols instead, on the primary font's baseline.

// The first of "Segoe UI Symbol" (Windows), "DejaVu Sans" (Debian, under Wine) and
// "OpenSymbol" this system has; empty for none.
std::u16string SymbolFace();

// The width in pixels of text drawn so on one line.
int TextWidthWithFallback(HDC dc, const std::u16string& text, HFONT primary, HFONT fallback);

// Draws text on one line in rect, vertically centred, aligned left or right (DT_LEFT,
// DT_RIGHT), in the dc's text colour; the background is left as it is.
void DrawTextWithFallback(HDC dc, const std::u16string& text, const RECT& rect, HFONT primary,
                          HFONT fallback, UINT alignment);

} // namespace tolvik::windows
