/*
 * Keeps controls with their 96-dpi design rectangles and anchor flags. Place scales a rectangle
 * and the design client size to the given dpi, then lets desk::Anchored fit them to the real
 * client size. Apply moves every control in one deferred batch.
 */
#include "windows/Anchoring.h"

#include "windows/Dpi.h"

namespace tolvik::windows {

void TAnchoring::Add(HWND control, const RECT& design, unsigned anchors) {
    // Duplicates are not checked: SetDesign updates every entry for a control, while Design
    // returns the first.
    FItems.push_back({control, design, anchors});
}

void TAnchoring::SetDesign(HWND control, const RECT& design) {
    for (TItem& item : FItems) {
        if (item.Control == control) {
            item.Design = design;
        }
    }
}

const RECT* TAnchoring::Design(HWND control) const {
    for (const TItem& item : FItems) {
        if (item.Control == control) {
            return &item.Design;
        }
    }
    return nullptr;
}

RECT TAnchoring::Place(const RECT& design, unsigned anchors, SIZE client, int dpi) const {
    // In pixels: the design scaled, then kept at its distances from the anchored edges.
    const RECT scaled = Scale(design, dpi);
    // The design client size is scaled as well, so both sizes handed to desk::Anchored are in
    // pixels at this dpi.
    const desk::TRect rect = desk::Anchored({scaled.left, scaled.top, scaled.right, scaled.bottom},
                                            {Scale(FDesignWidth, dpi), Scale(FDesignHeight, dpi)},
                                            {client.cx, client.cy}, anchors);
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
}

void TAnchoring::Apply(SIZE client, int dpi) const {
    HDWP moves = BeginDeferWindowPos(static_cast<int>(FItems.size()));
    for (const TItem& item : FItems) {
        const RECT rect = Place(item.Design, item.Anchors, client, dpi);
        // Once BeginDeferWindowPos or a DeferWindowPos call returns null, the remaining controls
        // are not moved.
        if (moves != nullptr) {
            moves = DeferWindowPos(moves, item.Control, nullptr, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // EndDeferWindowPos applies all the queued moves together.
    if (moves != nullptr) {
        EndDeferWindowPos(moves);
    }
}

} // namespace tolvik::windows
