#pragma once

#include "desk/Anchoring.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace tolvik::app {

// Which edges of its parent a control keeps its distance to when the parent is resized: the
// desk layer's anchors.
enum class TAnchor {
    Left = desk::AnchorLeft,
    Top = desk::AnchorTop,
    Right = desk::AnchorRight,
    Bottom = desk::AnchorBottom
};

// Keeps controls placed at fixed positions in a window the way their anchors ask
// (desk::Anchored): a control anchored left and right widens with the window, one anchored
// right (or bottom) only moves.
class TAnchoring {
public:
    // designSize is the parent's client size the controls' geometries were laid out for.
    explicit TAnchoring(QSize designSize) : FDesignSize(designSize) {}

    // Records the control's current geometry as its design geometry.
    void Add(QWidget* control, int anchors);

    // Changes a recorded control's design geometry (a label that sized itself to its text).
    void SetDesignGeometry(QWidget* control, const QRect& design);

    // Places every control for the parent's new client size.
    void Apply(QSize clientSize) const;

private:
    struct TItem {
        QPointer<QWidget> Control;
        QRect Design;
        int Anchors;
    };
    QSize FDesignSize;
    std::vector<TItem> FItems;
};

constexpr int operator|(TAnchor a, TAnchor b) {
    return static_cast<int>(a) | static_cast<int>(b);
}
constexpr int operator|(int a, TAnchor b) {
    return a | static_cast<int>(b);
}

} // namespace tolvik::app
