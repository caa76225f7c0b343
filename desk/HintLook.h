#pragma once

#include "desk/Anchoring.h"

namespace tolvik::desk {

// The layout warning's hint window, alike in every window: its text word-wrapped to
// MaxTextWidth, inside a one-pixel border and margins.
struct THintLook {
    static constexpr int MaxTextWidth = 255;
    // Space between the border and the text.
    static constexpr int MarginX = 3;
    static constexpr int MarginY = 2;
    static constexpr int Border = 1;

    // The window's size for a text of that size.
    static constexpr TSize WindowSize(TSize text) {
        return {text.Width + 2 * (MarginX + Border), text.Height + 2 * (MarginY + Border)};
    }
};

} // namespace tolvik::desk
