#pragma once

#include "app/TApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tolvik::test {

// Types text into whatever has the keyboard focus, one key event per character, as a card
// reader does; "\r" is the Enter key. Works for text outside Latin-1, unlike QTest::keyClicks.
inline void Type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target != nullptr, "nothing has the keyboard focus");
        if (c == u'\r') {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            // With its key code, so that a space presses a focused button as typing would.
            QTest::keyClick(target, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Watches for modal dialogs while the test blocks in one: each one found is handed to
// handle (which may inspect it) and then rejected or closed.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> handle) : FHandle(std::move(handle)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) {
                return;
            }
            FHandle(modal);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->done(QMessageBox::Close);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        FTimer.start(10);
    }

private:
    QTimer FTimer;
    std::function<void(QWidget*)> FHandle;
};

} // namespace tolvik::test

// A test main whose application object is the program's own, so that its error report
// is what catches exceptions leaving event handlers.
#define TOLVIK_APP_TEST_MAIN(TestObject)                                                           \
    int main(int argc, char** argv) {                                                              \
        tolvik::app::TApplication app(argc, argv);                                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
