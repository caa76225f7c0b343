#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvik {

// One option of a command line: its names (one letter: -h, longer: --help), the name of its
// value (empty for an option without one) and what it does, for the help.
struct CommandLineOption {
    std::vector<std::string> names;
    std::string valueName;
    std::string description;
    bool hidden = false; // taken, but not listed in the help
    bool once = false;   // given twice, a usage error: no value silently overrides another
};

// A command line read against a table of options, by the rules of the decoder's command
// line as it has always been (those of Qt's QCommandLineParser): --name, --name=value or
// --name value; one-letter options after one dash, several in one argument (-hv), a value
// right after its letter or in the next argument; "-" alone is an argument; after "--"
// everything is; options and arguments may come in any order. Its messages are the same.
class CommandLineParser {
public:
    explicit CommandLineParser(std::vector<CommandLineOption> options);

    // Reads the arguments (the program's name first). False for a usage error: ErrorText()
    // says which, e.g. "Unknown option 'bogus'.".
    bool Parse(const std::vector<std::string>& arguments);
    const std::string& ErrorText() const { return FError; }

    // Whether the option of that name was given.
    bool IsSet(std::string_view name) const;
    // The last value given to the option of that name, empty for none.
    std::string Value(std::string_view name) const;
    // The arguments that are no options, in order.
    const std::vector<std::string>& Positional() const { return FPositional; }

    // The help: "Usage: PROGRAM [options] SYNTAX", the description, the options and the
    // arguments in two columns, the description column wrapped to fit 79 columns, then what
    // follows (examples), as it is.
    std::string HelpText(std::string_view program, std::string_view description,
                         std::string_view argumentsSyntax, std::string_view argumentsName,
                         std::string_view argumentsDescription, std::string_view after) const;

private:
    // The index of the option of that name, -1 for none.
    int Find(std::string_view name) const;
    // Counts the option found under name (a second one of an option given once sets the
    // error); false for an unknown one.
    bool Found(const std::string& name);
    // Takes the value of the option of that name, from after '=' in argument or from the next
    // argument; false with the error set when there is none, or one where none belongs.
    bool TakeValue(const std::string& name, const std::string& argument,
                   std::vector<std::string>::const_iterator& next,
                   std::vector<std::string>::const_iterator end);

    std::vector<CommandLineOption> FOptions;
    std::vector<std::vector<std::string>> FValues; // by option
    std::vector<int> FCount;                       // by option: how often it was given
    std::vector<std::string> FUnknown;
    std::vector<std::string> FPositional;
    std::string FError;
};

} // namespace tolvik
