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

using TFlag = bool TReaderCommandLine::*;

// The toolkit's options of the Linux program's, by every name; a name of one character is
// also a short option (-h).
struct TOwnOption {
    std::u16string_view Name;
    TFlag Flag;
};
constexpr TOwnOption OwnOptions[] = {
    {u"h", &TReaderCommandLine::Help},          {u"?", &TReaderCommandLine::Help},
    {u"help", &TReaderCommandLine::Help},       {u"v", &TReaderCommandLine::Version},
    {u"version", &TReaderCommandLine::Version},
};

// The program's own flags of the shared table; --reader, --type and --type-delay take a value.
TFlag FlagOf(desk::TReaderOptionId id) {
    switch (id) {
    case desk::TReaderOptionId::AnyLayout:
        return &TReaderCommandLine::AnyLayout;
    case desk::TReaderOptionId::CopyOnRead:
        return &TReaderCommandLine::CopyOnRead;
    case desk::TReaderOptionId::ListReaders:
        return &TReaderCommandLine::ListReaders;
    case desk::TReaderOptionId::ReaderDevice:
    case desk::TReaderOptionId::Type:
    case desk::TReaderOptionId::TypeDelay:
        break;
    }
    return nullptr;
}

bool HasOption(const desk::TReaderOption& option) {
    return option.Platforms != desk::TReaderPlatforms::Linux;
}

// An option with a value: --reader VVVV:PPPP, --type TEMPLATE, --type-delay MS.
bool TakesValue(std::u16string_view name) {
    return std::any_of(desk::ReaderOptions.begin(), desk::ReaderOptions.end(),
                       [name](const auto& o) {
                           return HasOption(o) && !o.ValueName.empty() && FromUtf8(o.Name) == name;
                       });
}

TFlag FindOption(std::u16string_view name) {
    for (const TOwnOption& option : OwnOptions) {
        if (option.Name == name) {
            return option.Flag;
        }
    }
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        if (HasOption(option) && FromUtf8(option.Name) == name) {
            return FlagOf(option.Id);
        }
    }
    return nullptr;
}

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

// An option in the help: a blank line, its names, its text on one line.
std::u16string OptionHelp(const std::u16string& names, const std::u16string& text) {
    return u"\r\n" + names + u"\r\n" + text + u"\r\n";
}

} // namespace

TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments) {
    TReaderCommandLine line;
    std::vector<std::u16string> unknown;
    std::u16string valueError;
    // Sets the option NAME, or notes it as unknown.
    const auto found = [&](std::u16string_view name) {
        if (const TFlag flag = FindOption(name)) {
            line.*flag = true;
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
            if (TakesValue(name)) {
                // Read with its value below, as the Linux program reads it; the value follows
                // after "=", or as the next argument.
                if (assign == std::u16string_view::npos) {
                    ++i;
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
    const desk::TReaderDeviceArgument reader = desk::FindReaderDeviceArgument(
        arguments, desk::TReaderPlatforms::Windows,
        [](std::u16string_view value) { return desk::ParseReaderDeviceId(value).has_value(); });
    if (!reader.Value.empty()) {
        line.Reader = desk::ParseReaderDeviceId(reader.Value);
    }
    desk::TTypeOptionsParse type = desk::FindTypeOptions(arguments, line.Reader.has_value());
    line.Type = std::move(type.Options);
    // The reader's error first: without it the program would run without the reader.
    if (!reader.Error.empty()) {
        line.Error = reader.Error;
    } else if (!valueError.empty()) {
        line.Error = valueError;
    } else if (!type.Error.empty()) {
        line.Error = FromUtf8(type.Error);
        if (!line.Error.ends_with(u'.')) {
            line.Error += u'.';
        }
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
    std::u16string help = u"Usage: " TOLVIK_PROGRAM_NAME_U " [options]\r\n";
    for (const std::u16string& line : Lines(FromUtf8(desk::ReaderDescription))) {
        help += line + u"\r\n";
    }
    help += u"\r\nOptions:\r\n";
    // Qt's own words for -h and -v, as the Linux program's help shows them.
    help += OptionHelp(u"-h, --help", u"Displays help on commandline options.");
    help += OptionHelp(u"-v, --version", u"Displays version information.");
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        if (HasOption(option)) {
            const std::u16string value =
                option.ValueName.empty() ? u"" : u" " + FromUtf8(option.ValueName);
            help += OptionHelp(u"--" + FromUtf8(option.Name) + value,
                               FromUtf8(desk::ReaderOptionHelp(
                                   option, "taken from Raw Input as scan codes and read as on "
                                           "the US layout")));
        }
    }
    return help;
}

std::u16string VersionText() {
    return FromUtf8(TOLVIK_PROGRAM_NAME " " TOLVIK_WINDOWS_VERSION "\n");
}

std::u16string UsageErrorText(const std::u16string& error) {
    return error + u"\r\n\r\n" + HelpText();
}

} // namespace tolvik::windows
