#include "windows/ReaderCommandLine.h"

#include "windows/BuildInfo.h"
#include "windows/WideText.h"

#include <cstdlib>
#include <windows.h>

namespace tolvik::windows {

TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments) {
    TReaderCommandLine line;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        if (argument == u"--any-layout") {
            line.AnyLayout = true;
        } else if (argument == u"--copy-on-read") {
            line.CopyOnRead = true;
        } else if (argument == u"-h" || argument == u"--help" || argument == u"-?" ||
                   argument == u"/?") {
            line.Help = true;
        } else if (argument == u"-v" || argument == u"--version") {
            line.Version = true;
        } else if (argument == u"--list-readers") {
            line.ListReaders = true;
        } else if (argument == u"--reader" || argument.starts_with(u"--reader=")) {
            // The id follows in the same argument after "=", or as the next one.
            std::u16string value;
            if (argument.size() > 8) {
                value = argument.substr(9);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            line.Reader = desk::ParseReaderDeviceId(value);
            if (!line.Reader) {
                line.Error = u"--reader needs the card reader's USB id as VVVV:PPPP, four "
                             u"hexadecimal digits each (--list-readers shows them), not '" +
                             value + u"'.";
            }
        }
    }
    return line;
}

std::vector<std::u16string> ProcessArguments() {
    // The C runtime's split of the command line (a wide entry point): no shell32 to load.
    std::vector<std::u16string> list;
    for (int i = 0; i < __argc; ++i) {
        list.emplace_back(View(__wargv[i]));
    }
    return list;
}

std::u16string HelpText() {
    return u"Usage: " TOLVIK_PROGRAM_NAME_U " [options]\r\n"
           u"Reads Thai driving licences from a magnetic stripe card reader that types like a "
           u"keyboard.\r\n"
           u"Click into a box and swipe the card, with the keyboard layout on English or with "
           u"--any-layout.\r\n"
           u"\r\n"
           u"Options:\r\n"
           u"  -h, --help     Displays help on commandline options.\r\n"
           u"  -v, --version  Displays version information.\r\n"
           u"  --any-layout   Read the swipe right whatever keyboard layout is active (Thai,\r\n"
           u"                 German, French, ...): the reader's keys are taken from Raw\r\n"
           u"                 Input as scan codes and read as on the US layout.\r\n"
           u"  --copy-on-read Copy each licence to the clipboard as soon as it is read, as\r\n"
           u"                 Copy (Ctrl+Shift+C) does: one spreadsheet row of the eight\r\n"
           u"                 boxes, with HTML and JSON beside it. A text that a\r\n"
           u"                 spreadsheet would take for a formula goes in after an\r\n"
           u"                 apostrophe ('=1+2 JOHN DOE).\r\n"
           u"  --reader VVVV:PPPP\r\n"
           u"                 Read the card reader's own keyboard, USB vendor VVVV and\r\n"
           u"                 product PPPP (hexadecimal), whatever program is in front: a\r\n"
           u"                 swipe fills the boxes here (and with --copy-on-read goes on\r\n"
           u"                 the clipboard) while the hotel or rental system has the focus.\r\n"
           u"                 The status bar says whether the reader is plugged in.\r\n"
           u"  --list-readers Show the keyboards the system sees, each with its VVVV:PPPP\r\n"
           u"                 and device path, to find the reader's id.\r\n";
}

std::u16string VersionText() {
    return FromUtf8(TOLVIK_PROGRAM_NAME " " TOLVIK_WINDOWS_VERSION "\n");
}

std::u16string UsageErrorText(const std::u16string& error) {
    return error + u"\r\n\r\n" + HelpText();
}

} // namespace tolvik::windows
