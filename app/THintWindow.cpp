#include "app/THintWindow.h"

#include "desk/HintLook.h"

#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

namespace tolvik::app {

namespace {

using desk::THintLook;
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

THintWindow::THintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    FHideTimer.setSingleShot(true);
    // Hiding destroys the screen window; the object itself is not used again.
    connect(&FHideTimer, &QTimer::timeout, this, [this] {
        hide();
        deleteLater();
    });
}

QString THintWindow::DisplayText(const QString& text) {
    QString display = text;
    display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return display;
}

QRect THintWindow::CalcHintRect(int maxWidth, const QString& text) const {
    const QRect textRect =
        fontMetrics().boundingRect(QRect(0, 0, maxWidth, 0), TextFlags, DisplayText(text));
    const desk::TSize size = THintLook::WindowSize({textRect.width(), textRect.height()});
    return QRect(0, 0, size.Width, size.Height);
}

void THintWindow::ActivateHint(const QRect& rect, const QString& text, int durationMs) {
    FText = text;
    setGeometry(rect);
    show();
    FHideTimer.start(durationMs);
}

void THintWindow::paintEvent(QPaintEvent*) {
    // Painted with the tool-tip palette taken at construction, so that no style sheet of the
    // application recolours it.
    QPainter painter(this);
    const QPalette colours = QToolTip::palette();
    painter.fillRect(rect(), colours.color(QPalette::ToolTipBase));
    painter.setPen(colours.color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int x = THintLook::MarginX + THintLook::Border;
    const int y = THintLook::MarginY + THintLook::Border;
    painter.drawText(rect().adjusted(x, y, -x, -y), TextFlags, DisplayText(FText));
}

} // namespace tolvik::app
