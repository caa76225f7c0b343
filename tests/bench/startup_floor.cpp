// The floor of the start-up benchmark: the least a Qt Widgets program needs to show a window
// holding one line edit with text. tolvik-reader is measured against it. The window has the
// main window's client size (736 x 639), so that both pay the same for the window's surface
// (about 1.8 MiB of shared memory at 32 bits a pixel).
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(736, 639);
    QLineEdit edit(QStringLiteral("12345678"), &window);
    edit.setGeometry(23, 68, 695, 29);
    window.show();
    return application.exec();
}
