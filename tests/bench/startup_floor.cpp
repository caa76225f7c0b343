// The floor of the start-up benchmark: the least a Qt Widgets program needs to show a window
// holding one line edit with text. tolvik-reader is measured against it.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLineEdit edit(QStringLiteral("12345678"));
    edit.show();
    return application.exec();
}
