#include "app/TApplication.h"

#include "app/BuildInfo.h"

#include <QMessageBox>
#include <QPointer>
#include <exception>

// The resources live in a static library: nothing would pull them into the program unless
// asked for by name, which must happen outside any namespace.
static void InitResources() {
    Q_INIT_RESOURCE(tolvik_reader);
}

namespace tolvik::app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InitResources();
    setApplicationName(QStringLiteral(TOLVIK_PROGRAM_NAME));
    setApplicationVersion(QStringLiteral(TOLVIK_VERSION));
    // Lets desktops match the windows to the menu entry tolvik-reader.desktop.
    setDesktopFileName(QStringLiteral("tolvik-reader"));
    // No display name: Qt would append it to every window title.
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
    return true;
}

void TApplication::ShowException(const QString& message) {
    const QPointer<QWidget> owner = activeWindow();
    QMessageBox box(QMessageBox::Critical, QStringLiteral(TOLVIK_PRODUCT_NAME), message,
                    QMessageBox::Ok, owner);
    box.exec();
    if (owner != nullptr) {
        owner->activateWindow();
    }
}

} // namespace tolvik::app
