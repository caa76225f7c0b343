#include "windows/ReaderCommandLine.h"

#include "windows/BuildInfo.h"
#include "windows/WideText.h"

#include <cstdlib>
#include <string_view>
#include <windows.h>

namespace tolvik::windows {
namespace {

struct TOption {
    std::u16string_view Name;
    bool TReaderCommandLine::*Flag;
};

// Every name of every option; a name of one character is also a short option (-h).
constexpr TOption kOptions[] = {
    {u"h", &TReaderCommandLine::Help},
    {u"?", &TReaderCommandLine::Help},
    {u"help", &TReaderCommandLine::Help},
    {u"v", &TReaderCommandLine::Version},
    {u"version", &TReaderCommandLine::Version},
    {u"any-layout", &TReaderCommandLine::AnyLayout},
    {u"copy-on-read", &TReaderCommandLine::CopyOnRead},
    {u"list-readers", &TReaderCommandLine::ListReaders},
};

// The one option with a value, --reader VVVV:PPPP.
constexpr std::u16string_view ReaderOption = u"reader";

const TOption* FindOption(std::u16string_view name) {
    for (const TOption& option : kOptions) {
        if (option.Name == name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments) {
    TReaderCommandLine line;
    std::vector<std::u16string> unknown;
    std::u16string valueError;
    // Sets the option NAME, or notes it as unknown.
    const auto found = [&](std::u16string_view name) {
        if (const TOption* option = FindOption(name)) {
            line.*(option->Flag) = true;
            return true;
        }
        unknown.emplace_back(name);
        return false;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string_view argument = arguments[i];
        if (argument == u"--") {
            break; // what follows is no option, and none is taken
        }
        if (argument == u"/?") {
            line.Help = true;
        } else if (argument.substr(0, 2) == u"--") {
            const std::size_t assign = argument.find(u'=');
            const std::u16string_view name = argument.substr(2, assign - 2);
            if (name == ReaderOption) {
                // The id follows after "=", or as the next argument.
                const bool assigned = assign != std::u16string_view::npos;
                if (!assigned && i + 1 == arguments.size()) {
                    valueError = u"Missing value after '--reader'.";
                    continue;
                }
                const std::u16string_view value =
                    assigned ? argument.substr(assign + 1) : std::u16string_view(arguments[++i]);
                line.Reader = desk::ParseReaderDeviceId(value);
                if (!line.Reader && valueError.empty()) {
                    valueError = u"--reader needs the card reader's USB id as VVVV:PPPP, four "
                                 u"hexadecimal digits each (--list-readers shows them), not '" +
                                 std::u16string(value) + u"'.";
                }
                continue;
            }
            // No other option takes a value.
            if (found(name) && assign != std::u16string_view::npos) {
                valueError = u"Unexpected value after '" +
                             std::u16string(argument.substr(0, assign)) + u"'.";
            }
        } else if (argument.size() > 1 && (argument[0] == u'-' || argument[0] == u'/')) {
            if (argument[0] == u'/') {
                // The Windows way of writing an option: none is known but /?.
                unknown.emplace_back(argument);
                continue;
            }
            for (std::size_t at = 1; at < argument.size(); ++at) {
                found(argument.substr(at, 1));
            }
        }
    }
    if (!valueError.empty()) {
        line.Error = valueError;
    } else if (unknown.size() == 1) {
        line.Error = u"Unknown option '" + unknown.front() + u"'.";
    } else if (unknown.size() > 1) {
        line.Error = u"Unknown options: ";
        for (std::size_t i = 0; i < unknown.size(); ++i) {
            line.Error += (i == 0 ? u"" : u", ") + unknown[i];
        }
        line.Error += u".";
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
           u"\r\n"
           u"-h, --help\r\n"
           u"Displays help on commandline options.\r\n"
           u"\r\n"
           u"-v, --version\r\n"
           u"Displays version information.\r\n"
           u"\r\n"
           u"--any-layout\r\n"
           u"Read the swipe right whatever keyboard layout is active (Thai, German, French, "
           u"...): the reader's keys are taken from Raw Input as scan codes and read as on the "
           u"US layout.\r\n"
           u"\r\n"
           u"--copy-on-read\r\n"
           u"Copy each licence to the clipboard as soon as it is read, as Copy (Ctrl+Shift+C) "
           u"does: one spreadsheet row of the eight boxes, with HTML and JSON beside it. A text "
           u"that a spreadsheet would take for a formula goes in after an apostrophe ('=1+2 "
           u"JOHN DOE).\r\n"
           u"\r\n"
           u"--reader VVVV:PPPP\r\n"
           u"Read the card reader's own keyboard, USB vendor VVVV and product PPPP "
           u"(hexadecimal), whatever program is in front: a swipe fills the boxes here (and "
           u"with --copy-on-read goes on the clipboard) while the hotel or rental system keeps "
           u"the focus. The status bar says whether the reader is plugged in.\r\n"
           u"\r\n"
           u"--list-readers\r\n"
           u"Show the keyboards the system sees, each with its VVVV:PPPP and device path, to "
           u"find the reader's id.\r\n";
}

std::u16string VersionText() {
    return FromUtf8(TOLVIK_PROGRAM_NAME " " TOLVIK_WINDOWS_VERSION "\n");
}

std::u16string UsageErrorText(const std::u16string& error) {
    return error + u"\r\n\r\n" + HelpText();
}

} // namespace tolvik::windows
