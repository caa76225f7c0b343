#pragma once

namespace tolvik::desk {

// Which edges of its parent's client area a control keeps its distances to when the area is
// resized; a bitmask.
enum TAnchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// A rectangle by its edges, in one unit (pixels, or a window's design units): Right and
// Bottom lie just past it, as in a Windows RECT.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
};

// Where a control laid out at design in a client area of designSize goes in a client area of
// clientSize, all in one unit. On each axis: anchored on both sides it stretches with the area
// (never below an empty size), on the far side only (right, bottom) it moves with it, on the
// near side only or on neither it stays where it was laid out.
TRect Anchored(const TRect& design, TSize designSize, TSize clientSize, unsigned anchors);

} // namespace tolvik::desk
