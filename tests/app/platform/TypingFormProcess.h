#pragma once

// tolvik_typing_form (TypingForm.cpp) run and driven by a test: another program's form that
// typed keys reach, its boxes' texts read back over its standard output.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tolvik::test {

class TypingFormProcess {
public:
    // What the form said at an Enter typed into it.
    struct Entered {
        qint64 SteadyNs = 0; // std::chrono::steady_clock's time then, in the form's process
        QStringList Texts;   // the four boxes', then the other window's
    };

    TypingFormProcess() = default;
    TypingFormProcess(const TypingFormProcess&) = delete;
    TypingFormProcess& operator=(const TypingFormProcess&) = delete;
    ~TypingFormProcess() {
        if (FProcess.state() == QProcess::NotRunning) {
            return;
        }
        FProcess.write("quit\n");
        if (!FProcess.waitForFinished(5000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }

    // Starts the form and waits until it has the keyboard focus.
    bool Start(const QString& program, const QString& title, int timeoutMs = 20000) {
        FProcess.start(program, {QStringLiteral("--caption"), title});
        const std::optional<QStringList> ready = Line(u"ready", timeoutMs);
        if (!ready || ready->size() < 3) {
            return false;
        }
        FWindow = (*ready)[1].toUInt();
        FOther = (*ready)[2].toUInt();
        return true;
    }

    uint32_t Window() const { return FWindow; }
    uint32_t OtherWindow() const { return FOther; }

    // The four boxes' texts, then the other window's.
    QStringList Texts(int timeoutMs = 20000) {
        FProcess.write("texts\n");
        std::optional<QStringList> texts = Line(u"texts", timeoutMs);
        if (!texts) {
            return {};
        }
        texts->removeFirst();
        return Unescaped(*texts);
    }

    // The boxes emptied and the focus back in the first, once the form has the focus again.
    bool Clear(int timeoutMs = 20000) {
        FProcess.write("clear\n");
        return Line(u"cleared", timeoutMs).has_value();
    }

    // The whole screen saved as a PNG file by the form.
    bool Screenshot(const QString& file, int timeoutMs = 20000) {
        FProcess.write("shot " + file.toUtf8() + "\n");
        const std::optional<QStringList> shot = Line(u"shot", timeoutMs);
        return shot && shot->value(1) == QStringLiteral("saved");
    }

    // The next Enter typed into the form.
    std::optional<Entered> NextEnter(int timeoutMs) {
        std::optional<QStringList> line = Line(u"enter", timeoutMs);
        if (!line || line->size() < 2) {
            return std::nullopt;
        }
        Entered entered;
        entered.SteadyNs = (*line)[1].toLongLong();
        entered.Texts = Unescaped(line->mid(2));
        return entered;
    }

private:
    static QStringList Unescaped(QStringList texts) {
        for (QString& text : texts) {
            QString out;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == u'\\' && i + 1 < text.size()) {
                    const QChar next = text[++i];
                    out += next == u't'   ? u'\t'
                           : next == u'n' ? u'\n'
                           : next == u'r' ? u'\r'
                                          : next;
                } else {
                    out += text[i];
                }
            }
            text = out;
        }
        return texts;
    }

    // The next line that begins with word, split at its tabs (at its spaces where it has no
    // tab).
    std::optional<QStringList> Line(QStringView word, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (FProcess.canReadLine()) {
                const QString line = QString::fromUtf8(FProcess.readLine()).chopped(1);
                if (line.startsWith(word)) {
                    return line.split(line.contains(u'\t') ? u'\t' : u' ');
                }
            }
            if (FProcess.state() == QProcess::NotRunning) {
                return std::nullopt;
            }
            FProcess.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    QProcess FProcess;
    uint32_t FWindow = 0;
    uint32_t FOther = 0;
};

} // namespace tolvik::test
