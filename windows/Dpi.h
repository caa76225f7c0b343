#pragma once

#include <windows.h>

namespace tolvik::windows {

// The window's layouts are given at 96 pixels per inch and scaled to the monitor's.
inline constexpr int DesignDpi = 96;

inline int Scale(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, DesignDpi);
}

inline RECT Scale(const RECT& design, int dpi) {
    return {Scale(design.left, dpi), Scale(design.top, dpi), Scale(design.right, dpi),
            Scale(design.bottom, dpi)};
}

// The monitor's resolution of the window (per-monitor aware), the system's before it has one.
int DpiOf(HWND window);

// The outer size of a window whose client area is clientWidth x clientHeight at dpi.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

} // namespace tolvik::windows
