#pragma once

#include "desk/LicenseView.h"

#include <QColor>
#include <QString>

class QLineEdit;

namespace tolvik::app {

// How strongly a box warns about what it shows.
enum class TBoxMark {
    None,
    Caution, // amber: soon a problem (the licence expires this month)
    Failure, // red: a check failed (invalid number, expired licence)
};

// The colours of the warning frames: they stand out against the window's cobalt blue and the
// plain light look alike.
inline const QColor CautionFrameColor{0xff, 0xb0, 0x00};
inline const QColor FailureFrameColor{0xff, 0x3b, 0x3b};
inline constexpr int MarkFrameWidth = 2;

// The colours of the checks' verdicts beside the boxes, legible on the cobalt blue (amber is
// the caution frame's).
inline const QColor ValidTextColor{0x5e, 0xe0, 0x8c};
inline const QColor FailureTextColor{0xff, 0x6b, 0x6b};

// The colour of a verdict of that severity; an invalid colour for the window's own text colour
// (neutral).
QColor CheckTextColor(desk::TSeverity severity);

// A check label's own style sheet: its verdict's colour, over the application's style.
QString CheckStyleSheet(desk::TSeverity severity);

// Gives the box a warning frame in the mark's colour, and the text as its tool-tip and its
// accessible description (read out by assistive technology); None takes all three away.
void SetBoxMark(QLineEdit* box, TBoxMark mark, const QString& text);

} // namespace tolvik::app
