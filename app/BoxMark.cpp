#include "app/BoxMark.h"

#include <QLineEdit>

namespace tolvik::app {

void SetBoxMark(QLineEdit* box, TBoxMark mark, const QString& text) {
    if (mark == TBoxMark::None) {
        box->setStyleSheet(QString());
        box->setToolTip(QString());
        box->setAccessibleDescription(QString());
        return;
    }
    const QColor color = ToQColor(*desk::MarkColour(mark));
    // The box's own style sheet: it wins over the application's style, which draws the frames
    // of all boxes alike, and keeps everything else the style gives the box.
    box->setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; }")
                           .arg(MarkFrameWidth)
                           .arg(color.name()));
    box->setToolTip(text);
    box->setAccessibleDescription(text);
}

QColor CheckTextColor(desk::TSeverity severity) {
    const std::optional<desk::TColour> colour = desk::VerdictColour(severity);
    return colour ? ToQColor(*colour) : QColor();
}

QString CheckStyleSheet(desk::TSeverity severity) {
    const QColor color = CheckTextColor(severity);
    return color.isValid() ? QStringLiteral("QLabel { color: %1; }").arg(color.name()) : QString();
}

} // namespace tolvik::app
