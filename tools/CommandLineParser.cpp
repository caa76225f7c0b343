/*
 * Reads a command line against a table of options and renders its help. Parse walks the arguments
 * once, after the program's name. Each option name goes through Found, which counts it or records
 * it as unknown, and then TakeValue, which takes its value from after '=' or from the next
 * argument by moving Parse's own iterator. Values and counts are kept by the option index that
 * Find returns, and the first message set in FError is kept. HelpText lays out each listed option
 * with Columns.
 */
#include "tools/CommandLineParser.h"

#include <algorithm>

namespace tolvik {

namespace {

constexpr std::size_t LineWidth = 79;
constexpr std::size_t Indentation = 2;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The names and the description in two columns: the description wrapped at its last space
// before the line is full (or cut where it has none), and at its line feeds.
std::string Columns(const std::string& names, std::size_t nameWidth,
                    const std::string& description) {
    std::string text;
    std::size_t nameAt = 0;
    // Yields the next nameWidth characters of names, so names wider than the column continue on
    // the following lines; the min keeps substr from throwing once they are used up.
    const auto nextNames = [&] {
        std::string section = names.substr(std::min(nameAt, names.size()), nameWidth);
        nameAt += section.size();
        return section;
    };
    // With nameWidth 20, max is 79 - (2 + 20 + 1) = 56 description characters a line.
    const std::size_t max = LineWidth - (Indentation + nameWidth + 1);
    std::size_t lineStart = 0;
    std::ptrdiff_t lastBreakable = -1;
    std::size_t x = 0;
    const std::size_t length = description.size();
    for (std::size_t i = 0; i < length; ++i) {
        ++x;
        const char c = description[i];
        if (IsSpace(c)) {
            lastBreakable = std::ptrdiff_t(i);
        }
        std::ptrdiff_t breakAt = -1;
        std::size_t nextLineStart = 0;
        // Past the limit, the line breaks at its last space, and that space is dropped because the
        // next line starts after it.
        if (x > max && lastBreakable != -1) {
            breakAt = lastBreakable;
            nextLineStart = std::size_t(lastBreakable) + 1;
        } else if ((x > max - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = std::ptrdiff_t(i) + 1;
            nextLineStart = std::size_t(breakAt);
        } else if (c == '\n') {
            breakAt = std::ptrdiff_t(i);
            nextLineStart = i + 1;
        }
        if (breakAt != -1) {
            std::string section = nextNames();
            // Padding keeps the descriptions aligned; lines after the names run out get a column
            // of spaces.
            section.resize(std::max(section.size(), nameWidth), ' ');
            text += std::string(Indentation, ' ') + section + ' ';
            text += description.substr(lineStart, std::size_t(breakAt) - lineStart) + '\n';
            x = 0;
            lastBreakable = -1;
            lineStart = nextLineStart;
            if (lineStart < length && IsSpace(description[lineStart])) {
                ++lineStart; // no line starts with a space
            }
            i = lineStart;
        }
    }
    // Names longer than their description's lines, or every name when the description is empty,
    // get lines of their own.
    while (nameAt < names.size()) {
        text += std::string(Indentation, ' ') + nextNames() + '\n';
    }
    return text;
}

} // namespace

// One value list and one count per option, so an index from Find addresses all three vectors.
CommandLineParser::CommandLineParser(std::vector<CommandLineOption> options)
    : FOptions(std::move(options)), FValues(FOptions.size()), FCount(FOptions.size(), 0) {}

// Names are compared exactly, without their dashes; the first option holding the name wins.
int CommandLineParser::Find(std::string_view name) const {
    for (std::size_t i = 0; i < FOptions.size(); ++i) {
        const std::vector<std::string>& names = FOptions[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return int(i);
        }
    }
    return -1;
}

bool CommandLineParser::Found(const std::string& name) {
    const int option = Find(name);
    if (option < 0) {
        FUnknown.push_back(name);
        return false;
    }
    // Its value is still taken, so that what follows is read as it would be.
    if (++FCount[std::size_t(option)] > 1 && FOptions[std::size_t(option)].once && FError.empty()) {
        // E.g. "Option '--output' given more than once."; one-letter names are shown with a single
        // dash.
        FError = "Option '" + std::string(name.size() == 1 ? "-" : "--") + name +
                 "' given more than once.";
    }
    return true;
}

bool CommandLineParser::TakeValue(const std::string& name, const std::string& argument,
                                  std::vector<std::string>::const_iterator& next,
                                  std::vector<std::string>::const_iterator end) {
    const int option = Find(name);
    if (option < 0) {
        // Found has already recorded the unknown name, so there is nothing to take.
        return true;
    }
    const std::size_t assign = argument.find('=');
    if (!FOptions[std::size_t(option)].valueName.empty()) {
        if (assign == std::string::npos) {
            // For "--output file", this consumes "file" by advancing the caller's iterator, so
            // Parse does not read it again.
            ++next;
            if (next == end) {
                // next is left at end here, which Parse checks before its own increment.
                FError = "Missing value after '" + argument + "'.";
                return false;
            }
            FValues[std::size_t(option)].push_back(*next);
        } else {
            FValues[std::size_t(option)].push_back(argument.substr(assign + 1));
        }
    } else if (assign != std::string::npos) {
        // E.g. "--help=x" for an option without a value gives "Unexpected value after '--help'.".
        FError = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        return false;
    }
    return true;
}

bool CommandLineParser::Parse(const std::vector<std::string>& arguments) {
    bool error = false;
    bool positionalOnly = false;
    if (arguments.empty()) {
        return true;
    }
    const auto end = arguments.end();
    // begin() + 1 skips the program's name.
    for (auto next = arguments.begin() + 1; next != end; ++next) {
        const std::string& argument = *next;
        if (positionalOnly) {
            FPositional.push_back(argument);
        } else if (argument.rfind("--", 0) == 0) {
            if (argument.size() == 2) {
                positionalOnly = true;
                continue;
            }
            // Without '=', find gives npos and npos - 2 still exceeds the length, so substr takes
            // the rest; "--output=a" gives "output".
            const std::string name = argument.substr(2, argument.find('=') - 2);
            if (!Found(name) || !TakeValue(name, argument, next, end)) {
                error = true;
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // One-letter options, one after the other; one with a value takes the rest.
            std::string name;
            bool valueFound = false;
            // E.g. with v a flag and o taking a value, "-vo=x" gives o the value "x", while "-vo"
            // leaves name at o and TakeValue takes the next argument.
            for (std::size_t at = 1; at < argument.size(); ++at) {
                name = argument.substr(at, 1);
                if (!Found(name)) {
                    error = true;
                    continue;
                }
                const std::size_t option = std::size_t(Find(name));
                if (!FOptions[option].valueName.empty()) {
                    if (at + 1 < argument.size()) {
                        if (argument[at + 1] == '=') {
                            ++at;
                        }
                        FValues[option].push_back(argument.substr(at + 1));
                        valueFound = true;
                    }
                    break;
                }
                // A flag followed by '=' stops the scan; TakeValue then finds '=' in the argument
                // and reports an unexpected value.
                if (at + 1 < argument.size() && argument[at + 1] == '=') {
                    break;
                }
            }
            // name is the last letter looked at; if it is unknown, TakeValue returns true and adds
            // no error.
            if (!valueFound && !TakeValue(name, argument, next, end)) {
                error = true;
            }
        } else {
            FPositional.push_back(argument);
        }
        // TakeValue may leave next at end when a value is missing, and the loop's increment must
        // not step past it.
        if (next == end) {
            break;
        }
    }
    // Unknown names become the message only when nothing else set one, e.g. "Unknown options: x,
    // bogus.".
    if (FError.empty() && FUnknown.size() == 1) {
        FError = "Unknown option '" + FUnknown.front() + "'.";
    } else if (FError.empty() && FUnknown.size() > 1) {
        FError = "Unknown options: ";
        for (std::size_t i = 0; i < FUnknown.size(); ++i) {
            FError += (i > 0 ? ", " : "") + FUnknown[i];
        }
        FError += ".";
    }
    return !error && FError.empty();
}

bool CommandLineParser::IsSet(std::string_view name) const {
    const int option = Find(name);
    return option >= 0 && FCount[std::size_t(option)] > 0;
}

std::string CommandLineParser::Value(std::string_view name) const {
    const int option = Find(name);
    if (option < 0 || FValues[std::size_t(option)].empty()) {
        return {};
    }
    // The last value wins, so a repeated option's later value overrides an earlier one.
    return FValues[std::size_t(option)].back();
}

std::string CommandLineParser::HelpText(std::string_view program, std::string_view description,
                                        std::string_view argumentsSyntax,
                                        std::string_view argumentsName,
                                        std::string_view argumentsDescription,
                                        std::string_view after) const {
    std::string text = "Usage: " + std::string(program) + " [options] " +
                       std::string(argumentsSyntax) + "\n" + std::string(description) +
                       "\n\nOptions:\n";
    std::vector<std::string> names;
    std::size_t width = 0;
    for (const CommandLineOption& option : FOptions) {
        std::string shown;
        for (const std::string& name : option.names) {
            shown +=
                (shown.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
        }
        if (!option.valueName.empty()) {
            shown += " <" + option.valueName + ">";
        }
        // Hidden options still get shown names, so names[i] stays matched with FOptions[i].
        if (!option.hidden) {
            width = std::max(width, shown.size());
        }
        names.push_back(std::move(shown));
    }
    width = std::min<std::size_t>(50, width + 1);
    for (std::size_t i = 0; i < FOptions.size(); ++i) {
        if (!FOptions[i].hidden) {
            text += Columns(names[i], width, FOptions[i].description);
        }
    }
    // The arguments use the same name column width as the options, so both sections line up.
    text += "\nArguments:\n" +
            Columns(std::string(argumentsName), width, std::string(argumentsDescription));
    return text + std::string(after);
}

} // namespace tolvik
