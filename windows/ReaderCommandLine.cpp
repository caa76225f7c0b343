#include "windows/ReaderCommandLine.h"

#include "desk/ReaderOptions.h"
#include "windows/BuildInfo.h"
#include "windows/WideText.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <windows.h>

namespace tolvik::windows {

namespace {

// The help's columns: the names, then the text word-wrapped to the rest of a line of 79.
constexpr std::size_t NameColumns = 17;
constexpr std::size_t LineColumns = 79;

std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\n', start)) != std::u16string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The lead, then the text wrapped at spaces within LineColumns, each line after the first
// indented; each line ends with CR LF.
std::u16string Wrapped(const std::u16string& lead, const std::u16string& text, std::size_t indent) {
    std::u16string help = lead;
    std::size_t column = help.size();
    bool lineEmpty = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u' ', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        const std::u16string_view word(text.data() + start, end - start);
        if (!lineEmpty && column + 1 + word.size() > LineColumns) {
            help += u"\r\n" + std::u16string(indent, u' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            help += u' ';
            ++column;
        }
        help += word;
        column += word.size();
        lineEmpty = false;
        start = end + 1;
    }
    return help + u"\r\n";
}

// "  NAMES  TEXT", the text in its column.
std::u16string OptionHelp(const std::u16string& names, const std::u16string& text) {
    std::u16string lead = u"  " + names;
    lead.resize(std::max(lead.size() + 1, NameColumns), u' ');
    return Wrapped(lead, text, NameColumns);
}

} // namespace

TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments) {
    TReaderCommandLine line;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        for (const desk::TReaderOption& option : desk::ReaderOptions) {
            if (argument == u"--" + FromUtf8(option.Name)) {
                (option.Id == desk::TReaderOptionId::AnyLayout ? line.AnyLayout : line.CopyOnRead) =
                    true;
            }
        }
        if (argument == u"-h" || argument == u"--help" || argument == u"-?" || argument == u"/?") {
            line.Help = true;
        } else if (argument == u"-v" || argument == u"--version") {
            line.Version = true;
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
    std::u16string help = u"Usage: " TOLVIK_PROGRAM_NAME_U " [options]\r\n";
    for (const std::u16string& line : Lines(FromUtf8(desk::ReaderDescription))) {
        help += Wrapped({}, line, 0);
    }
    help += u"\r\nOptions:\r\n";
    // Qt's own words for -h and -v, as the Linux program's help shows them.
    help += OptionHelp(u"-h, --help", u"Displays help on commandline options.");
    help += OptionHelp(u"-v, --version", u"Displays version information.");
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        help += OptionHelp(u"--" + FromUtf8(option.Name),
                           FromUtf8(desk::ReaderOptionHelp(
                               option, "taken from Raw Input as scan codes and read as on the "
                                       "US layout")));
    }
    return help;
}

std::u16string VersionText() {
    return FromUtf8(TOLVIK_PROGRAM_NAME " " TOLVIK_WINDOWS_VERSION "\n");
}

} // namespace tolvik::windows
