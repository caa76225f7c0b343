#pragma once

#include "desk/BoxMark.h"
#include "desk/LicenseView.h"
#include "desk/Palette.h"

#include <QColor>
#include <QString>

class QLineEdit;

namespace tolvik::app {

using desk::TBoxMark;

constexpr QColor ToQColor(const desk::TColour& colour) {
    return QColor(colour.Red, colour.Green, colour.Blue);
}

// The desk's colours of the warning frames and of the checks' verdicts.
inline const QColor CautionFrameColor = ToQColor(desk::CautionFrameColour);
inline const QColor FailureFrameColor = ToQColor(desk::FailureFrameColour);
inline const QColor ValidTextColor = ToQColor(desk::ValidTextColour);
inline const QColor FailureTextColor = ToQColor(desk::FailureTextColour);
inline constexpr int MarkFrameWidth = 2;

// The colour of a verdict of that severity; an invalid colour for the window's own text colour
// (neutral).
QColor CheckTextColor(desk::TSeverity severity);

// A check label's own style sheet: its verdict's colour, over the application's style.
QString CheckStyleSheet(desk::TSeverity severity);

// Gives the box a warning frame in the mark's colour, and the text as its tool-tip and its
// accessible description (read out by assistive technology); None takes all three away.
void SetBoxMark(QLineEdit* box, TBoxMark mark, const QString& text);

} // namespace tolvik::app
