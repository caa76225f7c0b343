#include "desk/Anchoring.h"

#include <algorithm>

namespace tolvik::desk {

namespace {

// One axis: the near and far edges of the control for the area grown by delta.
void Place(int& nearEdge, int& farEdge, int delta, bool nearAnchor, bool farAnchor) {
    if (!farAnchor) {
        return;
    }
    if (nearAnchor) {
        farEdge = std::max(nearEdge, farEdge + delta);
    } else {
        nearEdge += delta;
        farEdge += delta;
    }
}

} // namespace

TRect Anchored(const TRect& design, TSize designSize, TSize clientSize, unsigned anchors) {
    TRect rect = design;
    Place(rect.Left, rect.Right, clientSize.Width - designSize.Width, (anchors & AnchorLeft) != 0,
          (anchors & AnchorRight) != 0);
    Place(rect.Top, rect.Bottom, clientSize.Height - designSize.Height, (anchors & AnchorTop) != 0,
          (anchors & AnchorBottom) != 0);
    return rect;
}

} // namespace tolvik::desk
