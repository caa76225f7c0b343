#pragma once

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

// Gives the box a warning frame in the mark's colour, and the text as its tool-tip and its
// accessible description (read out by assistive technology); None takes all three away.
void SetBoxMark(QLineEdit* box, TBoxMark mark, const QString& text);

} // namespace tolvik::app
