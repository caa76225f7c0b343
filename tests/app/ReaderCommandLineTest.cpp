// tolvik-reader's command line: the reader's device it names, and the real program ending
// with the option named and the usage when --reader is wrong, before it needs a display.

#include "app/ReaderCommandLine.h"

#include "tests/app/TestSupport.h"

#include <QProcess>
#include <QTest>

using tolvik::app::ParseReaderCommandLine;
using tolvik::app::TReaderCommandLine;
using Kind = tolvik::readerdevice::ReaderDeviceName::Kind;

// Two data-driven tests: the first calls ParseReaderCommandLine directly, with the program name
// put in front of the arguments; the second starts the built program as its own process so that
// its exit code, standard output and standard error can be checked.
class ReaderCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void aDeviceIsTakenAsNamed_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind"); // -1: no device
        QTest::addColumn<QString>("path");
        // Without --reader the parsed line has no ReaderDevice at all, so the kind is -1 and the
        // path is never compared.
        QTest::newRow("none") << QStringList{"--any-layout"} << -1 << "";
        QTest::newRow("event node") << QStringList{"--reader", "/dev/input/event5"}
                                    << int(Kind::EventNode) << "/dev/input/event5";
        // With the "--reader=" form the device is the text after the '='. That is why the test
        // below compares ReaderDevice->text with the part of the last argument after its last '='.
        QTest::newRow("by-id link, with =")
            << QStringList{"--copy-on-read", "--reader=/dev/input/by-id/usb-R-event-kbd"}
            << int(Kind::ByIdLink) << "/dev/input/by-id/usb-R-event-kbd";
        // Other options the program does not know are still only named.
        QTest::newRow("USB id beside an unknown option")
            << QStringList{"--bogus", "--reader", "0C2E:0b61"} << int(Kind::Usb) << "";
    }
    void aDeviceIsTakenAsNamed() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, path);
        const TReaderCommandLine line =
            ParseReaderCommandLine(QStringList{"tolvik-reader"} + arguments);
        // ReaderDevice must be present exactly when the row gives a kind of 0 or more.
        QCOMPARE(line.ReaderDevice.has_value(), kind >= 0);
        if (line.ReaderDevice) {
            QCOMPARE(int(line.ReaderDevice->kind), kind);
            // For a USB id the expected path is empty, so only event nodes and by-id links carry a
            // path.
            QCOMPARE(QString::fromStdString(line.ReaderDevice->path), path);
            // section('=', -1) gives the whole argument when it holds no '=', e.g. "0C2E:0b61".
            // The kept text is the device exactly as typed, with its mixed case unchanged.
            QCOMPARE(line.ReaderDevice->text, arguments.last().section('=', -1).toStdString());
        }
    }

    void aWrongReaderEndsTheProgramWithTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // The message for a value that names no device ends with that value in quotes, so each row
        // appends it with its closing full stop.
        const QString notADevice = "--reader needs the card reader's device: an event node "
                                   "/dev/input/eventN, a link in /dev/input/by-id/, or its USB "
                                   "id VVVV:PPPP (tolvik-decode --list-readers shows them), not ";
        QTest::newRow("no device") << QStringList{"--reader", "bogus"} << notADevice + "'bogus'.";
        // "--reader" as the last argument has no value at all. That is a different error from the
        // empty value after "=" in the next row.
        QTest::newRow("no value") << QStringList{"--copy-on-read", "--reader"}
                                  << "Missing value after '--reader'.";
        QTest::newRow("empty value") << QStringList{"--reader="} << notADevice + "''.";
        // A second --reader is refused even though both values name devices: here a USB id, then
        // an event node.
        QTest::newRow("twice") << QStringList{"--reader", "0c2e:0b61", "--reader=/dev/input/event5"}
                               << "Option '--reader' given more than once.";
        // The error before the help, as on Windows.
        QTest::newRow("with --help")
            << QStringList{"--help", "--reader", "event5"} << notADevice + "'event5'.";
        // --type's template and pause are read at start: a window that would not type is no
        // use to the desk that asked it to.
        QTest::newRow("--type without --reader")
            << QStringList{"--type", "{NAME}"}
            << "--type needs --reader: with this window in front there is no other program to "
               "type into";
        QTest::newRow("unknown placeholder")
            << QStringList{"--reader", "0c2e:0b61", "--type={NAME}{TAB}{FOO}"}
            << "--type: unknown placeholder or key {FOO} (placeholders: {LICENCE} {CLASS} {ID} "
               "{NAME} {TITLE} {FIRST} {LAST} {SEX} {BIRTH} {EXPIRY} {PROVINCE}; keys: {TAB} "
               "{ENTER} {ESC} {DELAY=MS}; braces: {{ }})";
        // Characters are counted from 1: the '{' at the start of "{NAME" is reported as character
        // 1.
        QTest::newRow("unbalanced brace")
            << QStringList{"--reader", "0c2e:0b61", "--type", "{NAME"}
            << "--type: a \"{\" without its \"}\" at character 1 (a brace to type is written {{)";
        // 5000 is above the 1000-millisecond upper bound that the message states.
        QTest::newRow("pause out of range")
            << QStringList{"--reader", "0c2e:0b61", "--type", "{ID}", "--type-delay", "5000"}
            << "--type-delay takes the milliseconds between keys, 0 to 1000, not '5000'";
    }
    // With no display at all: the program ends before it needs one.
    void aWrongReaderEndsTheProgramWithTheUsage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All three variables are removed, so Qt has no platform to show a window on.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        program.setProcessEnvironment(environment);
        program.start(TOLVIK_READER_PATH, arguments);
        // waitForFinished returns false after 30 seconds, which fails the row instead of hanging
        // the run.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // A usage error ends with code 2 and writes nothing to standard output; everything goes to
        // standard error.
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // section('\n', 0, 1) takes the first two lines. Since the message is one line, the second
        // must be empty: the error, a blank line, then the usage from the third line on.
        QCOMPARE(err.section('\n', 0, 1), "tolvik-reader: " + error + "\n");
        // qPrintable(err) prints the whole standard error if the check fails.
        QVERIFY2(err.section('\n', 2, 2).startsWith("Usage: "), qPrintable(err));
        QVERIFY2(err.contains("--reader <DEVICE>"), qPrintable(err));
    }
};

TOLVIK_APP_TEST_MAIN(ReaderCommandLineTest)
#include "ReaderCommandLineTest.moc"
