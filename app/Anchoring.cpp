/*
 * Records controls with their design geometry and anchors, and on each resize recomputes each live
 * control's rectangle through desk::Anchored from the design client size and the new one.
 */
#include "app/Anchoring.h"

namespace tolvik::app {

void TAnchoring::Add(QWidget* control, int anchors) {
    FItems.push_back({control, control->geometry(), anchors});
}

void TAnchoring::SetDesignGeometry(QWidget* control, const QRect& design) {
    // Every entry for the control is updated, so a control added twice keeps both in step.
    for (TItem& item : FItems) {
        if (item.Control == control) {
            item.Design = design;
        }
    }
}

void TAnchoring::Apply(QSize clientSize) const {
    for (const TItem& item : FItems) {
        // A control destroyed since it was added reads as null through its QPointer and is
        // skipped.
        if (!item.Control) {
            continue;
        }
        const QRect& design = item.Design;
        // Edges go as left, top, right, bottom, with right and bottom one past the control: x 10
        // and width 50 give right 60.
        const desk::TRect rect = desk::Anchored(
            {design.x(), design.y(), design.x() + design.width(), design.y() + design.height()},
            {FDesignSize.width(), FDesignSize.height()}, {clientSize.width(), clientSize.height()},
            static_cast<unsigned>(item.Anchors));
        item.Control->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    }
}

} // namespace tolvik::app
