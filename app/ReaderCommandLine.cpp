#include "app/ReaderCommandLine.h"

#include "app/BuildInfo.h"
#include "regional/Tr.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvik::app {

TReaderCommandLine ParseReaderCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Tr("Reads Thai driving licences from a magnetic stripe card reader that types like a "
           "keyboard.\nClick into a box and swipe the card, with the keyboard layout on English or "
           "with --any-layout."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption anyLayoutOption(
        QStringLiteral("any-layout"),
        Tr("Read the swipe right whatever keyboard layout is active (Thai, German, French, "
           "...): the reader's keys are taken from the X server as key codes and read as on "
           "the US layout. Needs an X server or XWayland; elsewhere the program says so and "
           "runs without it."));
    parser.addOption(anyLayoutOption);
    const QCommandLineOption copyOnReadOption(
        QStringLiteral("copy-on-read"),
        Tr("Copy each licence to the clipboard as soon as it is read, as Copy (Ctrl+Shift+C) "
           "does: one spreadsheet row of the eight boxes, with HTML and JSON beside it. A "
           "text that a spreadsheet would take for a formula goes in after an apostrophe "
           "('=1+2 JOHN DOE)."));
    parser.addOption(copyOnReadOption);
    const QCommandLineOption readerOption(
        QStringLiteral("reader"),
        Tr("(Linux) Read the card reader's own device, whichever program has the keyboard "
           "focus, and hold it, so that its keys reach no other program: a swipe fills the "
           "boxes (and with --copy-on-read the clipboard) while the desk's own system stays "
           "in front. DEVICE: an event node (/dev/input/event5), a link in /dev/input/by-id/, "
           "or the USB id VVVV:PPPP. Typing into the window works as before. See "
           "tolvik-decode --list-readers and --allow-reader."),
        QStringLiteral("DEVICE"));
    parser.addOption(readerOption);

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tolvik-reader: %s (ignored)\n", qPrintable(parser.errorText()));
    }
    if (parser.isSet(versionOption)) {
        parser.showVersion();
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(0);
    }
    TReaderCommandLine line;
    line.AnyLayout = parser.isSet(anyLayoutOption);
    line.CopyOnRead = parser.isSet(copyOnReadOption);
    line.ReaderDevice = parser.value(readerOption);
    return line;
}

} // namespace tolvik::app

namespace tolvik::app {

bool AsksForHelpOrVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

void ShowHelpOrVersion(int& argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(TOLVIK_PROGRAM_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVIK_VERSION));
    ParseReaderCommandLine(QCoreApplication::arguments());
    std::exit(0);
}

} // namespace tolvik::app
