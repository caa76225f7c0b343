#include "app/Anchoring.h"

#include <algorithm>

namespace tolvik::app {

namespace {

bool Has(int anchors, TAnchor anchor) {
    return (anchors & static_cast<int>(anchor)) != 0;
}

// One axis: anchored on both sides it stretches, on the far side only it moves.
void Place(int designPos, int designLength, int delta, bool nearSide, bool farSide, int& pos,
           int& length) {
    pos = designPos;
    length = designLength;
    if (nearSide && farSide) {
        length = std::max(0, designLength + delta);
    } else if (farSide) {
        pos = designPos + delta;
    }
}

} // namespace

void TAnchoring::Add(QWidget* control, int anchors) {
    FItems.push_back({control, control->geometry(), anchors});
}

void TAnchoring::SetDesignGeometry(QWidget* control, const QRect& design) {
    for (TItem& item : FItems) {
        if (item.Control == control) {
            item.Design = design;
        }
    }
}

void TAnchoring::Apply(QSize clientSize) const {
    const int dx = clientSize.width() - FDesignSize.width();
    const int dy = clientSize.height() - FDesignSize.height();
    for (const TItem& item : FItems) {
        if (!item.Control) {
            continue;
        }
        int x, width, y, height;
        Place(item.Design.x(), item.Design.width(), dx, Has(item.Anchors, TAnchor::Left),
              Has(item.Anchors, TAnchor::Right), x, width);
        Place(item.Design.y(), item.Design.height(), dy, Has(item.Anchors, TAnchor::Top),
              Has(item.Anchors, TAnchor::Bottom), y, height);
        item.Control->setGeometry(x, y, width, height);
    }
}

} // namespace tolvik::app
