#pragma once

#include "desk/Anchoring.h"

#include <vector>
#include <windows.h>

namespace tolvik::windows {

// Which edges of the window's client area a control keeps its distance to on resizing.
using desk::TAnchor;
using enum desk::TAnchor;

// Places controls laid out at fixed positions (96-dpi units) the way their anchors ask
// (desk::Anchored): a control anchored left and right widens with the window, one anchored
// right or bottom only moves; everything scaled to the window's resolution first.
class TAnchoring {
public:
    // The client size, in 96-dpi units, that the design geometries were laid out for.
    TAnchoring(int designWidth, int designHeight)
        : FDesignWidth(designWidth), FDesignHeight(designHeight) {}

    void Add(HWND control, const RECT& design, unsigned anchors);
    // A control's new design geometry (a label sized to its text).
    void SetDesign(HWND control, const RECT& design);
    const RECT* Design(HWND control) const;

    // The control's rectangle, in pixels, for a client area of the given size in pixels.
    RECT Place(const RECT& design, unsigned anchors, SIZE client, int dpi) const;
    // Moves every control for the client area's new size.
    void Apply(SIZE client, int dpi) const;

private:
    struct TItem {
        HWND Control;
        RECT Design;
        unsigned Anchors;
    };
    int FDesignWidth;
    int FDesignHeight;
    std::vector<TItem> FItems;
};

} // namespace tolvik::windows
