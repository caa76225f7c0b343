// tolvik_typing_form: another program's form for the typer's tests, a window of four line
// edits (and a second window, to move the focus to), driven over standard input and output:
//   ready FORM OTHER         once shown with the focus in the first box (the two X windows)
//   texts T1 T2 T3 T4 T5     on "texts": the boxes' texts (T5: the other window's), tab-separated
//   enter NS T1 T2 T3 T4 T5  at each Enter typed, NS the steady clock's nanoseconds then
//   shot saved|failed        on "shot FILE": the whole screen saved as a PNG file
// Commands: "texts", "clear" (empties the boxes, the focus back in the first), "shot FILE",
// "quit". Texts are UTF-8 with "\\", "\t", "\n" and "\r" escaped. --caption TITLE names the
// form's window.

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

std::string Escaped(const QString& text) {
    std::string out;
    for (const char c : text.toStdString()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

class TypingForm {
public:
    explicit TypingForm(const QString& title) {
        FForm.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&FForm);
        for (QLineEdit*& box : FBoxes) {
            box = new QLineEdit(&FForm);
            layout->addWidget(box);
            QObject::connect(box, &QLineEdit::returnPressed, [this] { Entered(); });
        }
        // Right of the windows of the program under test, which open at the left.
        FForm.setGeometry(560, 40, 420, 180);
        FOther.setWindowTitle(QStringLiteral("Another window"));
        FOther.setGeometry(560, 300, 300, 40);
    }

    void Show() {
        FOther.show();
        FForm.show();
        TakeFocus([this] {
            std::printf("ready %llu %llu\n", static_cast<unsigned long long>(FForm.winId()),
                        static_cast<unsigned long long>(FOther.winId()));
        });
    }

    void Command(const std::string& command) {
        if (command == "texts") {
            std::printf("texts%s\n", Texts().c_str());
        } else if (command == "clear") {
            for (QLineEdit* box : FBoxes) {
                box->clear();
            }
            FOther.clear();
            TakeFocus([] { std::printf("cleared\n"); });
        } else if (command.starts_with("shot ")) {
            const QPixmap screen = FForm.screen()->grabWindow(0);
            const bool saved = screen.save(QString::fromStdString(command.substr(5)), "PNG");
            std::printf("shot %s\n", saved ? "saved" : "failed");
        } else if (command == "quit") {
            QCoreApplication::quit();
        }
        std::fflush(stdout);
    }

private:
    // The focus into the first box; said once the window has the keyboard focus (the server
    // told it so), so that the test may type at once.
    void TakeFocus(std::function<void()> said) {
        FForm.activateWindow();
        FBoxes[0]->setFocus();
        auto* focused = new QTimer(&FForm);
        QObject::connect(focused, &QTimer::timeout, [this, focused, said] {
            if (!FForm.isActiveWindow() || !FBoxes[0]->hasFocus()) {
                return;
            }
            focused->deleteLater();
            focused->stop();
            said();
            std::fflush(stdout);
        });
        focused->start(20);
    }

    void Entered() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("enter\t%lld%s\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                    Texts().c_str());
        std::fflush(stdout);
    }

    std::string Texts() const {
        std::string out;
        for (const QLineEdit* box : FBoxes) {
            out += '\t' + Escaped(box->text());
        }
        return out + '\t' + Escaped(FOther.text());
    }

    QWidget FForm;
    std::array<QLineEdit*, 4> FBoxes{};
    QLineEdit FOther;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QString title = QStringLiteral("Typing form");
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype titleAt = arguments.indexOf(QStringLiteral("--caption"));
    if (titleAt > 0 && titleAt + 1 < arguments.size()) {
        title = arguments[titleAt + 1];
    }
    TypingForm form(title);
    form.Show();

    std::string line;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n') {
                form.Command(line);
                line.clear();
            } else {
                line += buffer[i];
            }
        }
    });
    return QApplication::exec();
}
