#pragma once

#include "desk/HintLook.h"

#include <QString>
#include <QTimer>
#include <QWidget>

namespace tolvik::app {

// A small tool-tip window showing one hint text, in the application's tool-tip colours,
// without taking the activation or the keyboard focus from the window beneath.
class THintWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxTextWidth = desk::THintLook::MaxTextWidth;

    // owner: the control the hint belongs to (frees the window at the latest with it).
    explicit THintWindow(QWidget* owner);

    // The window's rectangle, at the origin, for a text word-wrapped to maxWidth pixels.
    QRect CalcHintRect(int maxWidth, const QString& text) const;

    // Shows the text in rect (screen coordinates) and hides the window again after
    // durationMs milliseconds.
    void ActivateHint(const QRect& rect, const QString& text, int durationMs);

    const QString& Text() const { return FText; }
    const QTimer& HideTimer() const { return FHideTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Line breaks of the hint text ("\r\n") as the painter understands them.
    static QString DisplayText(const QString& text);

    QString FText;
    QTimer FHideTimer;
};

} // namespace tolvik::app
