/*
 * Tests Anchored, which places a box laid out in the design client area into a client of another
 * size by its anchor flags. On each axis, anchoring both sides stretches the box by the size
 * change and anchoring only the far side moves it. Anchoring only the near side, or neither side,
 * leaves it in place. A stretch that would turn the box inside out stops at zero size on its near
 * edge.
 */
#include "desk/Anchoring.h"

#include <gtest/gtest.h>

namespace tolvik::desk {
namespace {

// The main window's first box (23, 68, 695 x 29) laid out in 736 x 639.
constexpr TRect Box{23, 68, 718, 97};
// A client of exactly this size leaves every box where it was laid out, as the last case checks.
constexpr TSize Design{736, 639};

struct AnchorCase {
    const char* Name;
    unsigned Anchors;
    TSize Client;
    TRect Expected;
};

class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, KeepsTheDistancesToTheAnchoredEdges) {
    const AnchorCase& c = GetParam();
    EXPECT_EQ(Anchored(Box, Design, c.Client, c.Anchors), c.Expected) << c.Name;
}

// A client of 836 x 689 changes the size by 100 across and 50 down, so right and bottom anchoring
// moves Box from (23, 68) to (123, 118). In 20 x 639 the right edge would fall to 718 - 716 = 2,
// left of 23, so it is held at 23.
INSTANTIATE_TEST_SUITE_P(
    Edges, Anchoring,
    ::testing::Values(
        AnchorCase{"left, top and right: wider",
                   AnchorLeft | AnchorTop | AnchorRight,
                   {836, 689},
                   {23, 68, 818, 97}},
        AnchorCase{"right and bottom: moved",
                   AnchorRight | AnchorBottom,
                   {836, 689},
                   {123, 118, 818, 147}},
        AnchorCase{"left and bottom: down only",
                   AnchorLeft | AnchorBottom,
                   {836, 689},
                   {23, 118, 718, 147}},
        AnchorCase{
            "top and right: right only", AnchorTop | AnchorRight, {836, 689}, {123, 68, 818, 97}},
        AnchorCase{"left and top: stays", AnchorLeft | AnchorTop, {836, 689}, Box},
        AnchorCase{"none: stays", 0, {836, 689}, Box},
        AnchorCase{"all four: both ways",
                   AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
                   {836, 689},
                   {23, 68, 818, 147}},
        AnchorCase{
            "right: moved left in a smaller area", AnchorRight, {700, 600}, {-13, 68, 682, 97}},
        AnchorCase{
            "left and right: narrower", AnchorLeft | AnchorRight, {300, 639}, {23, 68, 282, 97}},
        // Stretched below nothing it keeps an empty size at its near edge.
        AnchorCase{"left and right: never below empty",
                   AnchorLeft | AnchorRight,
                   {20, 639},
                   {23, 68, 23, 97}},
        AnchorCase{"top and bottom: never below empty",
                   AnchorTop | AnchorBottom,
                   {736, 10},
                   {23, 68, 718, 68}},
        AnchorCase{"the design size: as laid out", AnchorRight | AnchorBottom, Design, Box}));

TEST(Rect, WidthAndHeightFromItsEdges) {
    EXPECT_EQ(Box.Width(), 695);
    EXPECT_EQ(Box.Height(), 29);
}

} // namespace
} // namespace tolvik::desk
