#pragma once

#include <QApplication>

namespace tolvik::app {

// The program's application object. An exception that leaves an event handler is reported
// here, in a message box with its text, and the program carries on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for an exception's text. When it closes, the window that was
    // active gets the keyboard back, also with no window manager to hand it back (a kiosk).
    static void ShowException(const QString& message);
};

} // namespace tolvik::app
