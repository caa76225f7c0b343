/*
 * Holds tolvik-register's usage text and turns its arguments into a RegisterCommandLine. Parsing
 * goes in three stages. First come the options before the command, where only --file, --help and
 * --version are allowed. Then comes the command word, and then that command's own options, each
 * checked as OptionReader reads it. Rules that tie options together, such as delete needing either
 * rows or a confirmed search, are checked only after every argument is read. The first problem
 * ends parsing with nullopt and one message in error.
 */
#include "registertool/RegisterCommandLine.h"

#include "register/RegisterSettings.h"
#include "register/RegisterTime.h"

#include <charconv>
#include <string_view>

namespace tolvik::reg {

// Printed as it stands for --help. Its limits, such as 1 to 3650 keep days, must agree with the
// checks in ParseRegisterCommandLine.
const char* const RegisterUsage =
    "Usage: tolvik-register [--file FILE] COMMAND [OPTIONS]\n"
    "The desk register of tolvik-reader --register: the licences read at the desk.\n"
    "\n"
    "Commands:\n"
    "  export [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--search TEXT] [--bom]\n"
    "                       the rows as CSV (UTF-8) on standard output, newest first\n"
    "  list [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--search TEXT]\n"
    "                       the rows, one line each\n"
    "  delete --row ID...   deletes those rows for real\n"
    "  delete --search TEXT --yes\n"
    "                       deletes every row whose name, licence number or\n"
    "                       identification number holds TEXT\n"
    "  purge --older-than DAYS\n"
    "                       deletes the rows read more than DAYS x 24 hours ago\n"
    "                       (0: every row)\n"
    "  set --keep-days N    keeps rows N days (1 to 3650) from now on\n"
    "  set --full-id on|off keeps the whole identification number of new rows, or\n"
    "                       masks all but its last four digits (off masks the rows too)\n"
    "  audit                what was exported, listed, deleted and set, and when\n"
    "\n"
    "Options:\n"
    "  --file FILE          the register (default: $XDG_DATA_HOME/tolvik/register.sqlite,\n"
    "                       on Windows %LOCALAPPDATA%\\Tolvik\\register.sqlite); never made\n"
    "  --from, --to         the days read, both included, in the desk's time zone\n"
    "  --search TEXT        rows whose name, licence number or identification number\n"
    "                       holds TEXT, as text (% and _ match themselves)\n"
    "  --bom                starts the CSV with the UTF-8 byte order mark (for Excel)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done; 2 a usage error, or a file that cannot be read or written or\n"
    "is not a register.\n";

namespace {

// Reads the options of a command: each takes the next argument (or =VALUE) unless a flag.
class OptionReader {
public:
    // next is the index of the first argument to read; the parser passes 1 to skip the program's
    // name.
    OptionReader(const std::vector<std::string>& arguments, std::size_t next, std::string& error)
        : FArguments(arguments), FNext(next), FError(error) {}

    bool Done() const { return FNext >= FArguments.size(); }
    bool AtOption() const {
        // Only an argument longer than two characters that starts with "--" is an option, so "--"
        // alone or "-r" counts as a plain argument.
        return !Done() && FArguments[FNext].size() > 2 && FArguments[FNext].rfind("--", 0) == 0;
    }

    // The next option's name; its =VALUE, if any, is kept for Value.
    std::string_view Name() {
        const std::string& argument = FArguments[FNext++];
        // The first '=' splits the argument: "--search=a=b" gives the name "--search" and the
        // value "a=b".
        const std::size_t equals = argument.find('=');
        // Cleared on every name so that one option's inline value never reaches the next option.
        FInlineValue.reset();
        if (equals != std::string::npos) {
            FInlineValue = argument.substr(equals + 1);
            // The view points into the caller's argument vector, not into a copy, so it stays
            // valid while parsing goes on.
            return std::string_view(argument).substr(0, equals);
        }
        return argument;
    }

    // The value of option name; false (with the error) when it has none.
    bool Value(std::string_view name, std::string& value) {
        if (FInlineValue) {
            value = *FInlineValue;
            FInlineValue.reset();
            return true;
        }
        if (Done()) {
            FError = std::string(name) + " needs a value";
            return false;
        }
        // The next argument is taken whatever it is, so "--search --yes" searches for the text
        // "--yes".
        value = FArguments[FNext++];
        return true;
    }

    // A flag takes no value.
    bool Flag(std::string_view name) {
        // For example, "--bom=1" is refused.
        if (FInlineValue) {
            FError = std::string(name) + " takes no value";
            return false;
        }
        return true;
    }

    // The arguments up to the next option (--row's identifiers).
    std::vector<std::string> ValuesUntilOption() {
        std::vector<std::string> values;
        if (FInlineValue) {
            values.push_back(*FInlineValue);
            FInlineValue.reset();
        }
        // "--row=3 4 5" and "--row 3 4 5" both give three identifiers. The list stops at the next
        // option or at the end.
        while (!Done() && !AtOption()) {
            values.push_back(FArguments[FNext++]);
        }
        return values;
    }

    // Only called when Done is false.
    const std::string& Current() const { return FArguments[FNext]; }
    void Skip() { ++FNext; }

private:
    const std::vector<std::string>& FArguments;
    std::size_t FNext;
    std::string& FError;
    std::optional<std::string> FInlineValue;
};

template <class Number> bool ParseNumber(std::string_view text, Number& number) {
    // from_chars takes a leading '-' for signed types, so signs are refused here first, and "+3"
    // and "-3" both fail.
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number. "12x" leaves end short of the text's end, and a value too
    // large for Number gives result_out_of_range.
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseDay(std::string_view name, const std::string& value,
              std::optional<std::chrono::year_month_day>& day, std::string& error) {
    // ParseIsoDay's answer is stored even when it is empty, so day holds nothing after a bad date.
    day = ParseIsoDay(value);
    if (!day) {
        error = std::string(name) + " takes a date YYYY-MM-DD, not '" + value + "'";
        return false;
    }
    return true;
}

} // namespace

std::optional<RegisterCommandLine>
ParseRegisterCommandLine(const std::vector<std::string>& arguments, std::string& error) {
    RegisterCommandLine line;
    OptionReader reader(arguments, 1, error);
    std::string value;
    // The options before the command.
    while (reader.AtOption()) {
        const std::string_view name = reader.Name();
        // These end parsing at once: "--file x --help" is a help request, and whatever follows is
        // never read.
        if (name == "--help" || name == "--version") {
            if (!reader.Flag(name)) {
                return std::nullopt;
            }
            line.command = name == "--help" ? RegisterCommandLine::Command::Help
                                            : RegisterCommandLine::Command::Version;
            return line;
        }
        if (name != "--file") {
            error = "unknown option " + std::string(name) + " (a command comes first)";
            return std::nullopt;
        }
        // A second --file replaces the first.
        if (!reader.Value(name, line.file)) {
            return std::nullopt;
        }
        // "--file=" gives an empty value, which is refused here.
        if (line.file.empty()) {
            error = "--file needs a file name";
            return std::nullopt;
        }
    }
    // Only options were given, or no arguments at all.
    if (reader.Done()) {
        error = "no command (export, list, delete, purge, set or audit)";
        return std::nullopt;
    }
    const std::string command = reader.Current();
    reader.Skip();
    using Command = RegisterCommandLine::Command;
    if (command == "export") {
        line.command = Command::Export;
    } else if (command == "list") {
        line.command = Command::List;
    } else if (command == "delete") {
        line.command = Command::Delete;
    } else if (command == "purge") {
        line.command = Command::Purge;
    } else if (command == "set") {
        line.command = Command::Set;
    } else if (command == "audit") {
        line.command = Command::Audit;
    } else {
        error = "unknown command '" + command + "'";
        return std::nullopt;
    }
    // Only export and list take --from and --to; delete shares only --search with them.
    const bool filters = line.command == Command::Export || line.command == Command::List;
    while (!reader.Done()) {
        // A plain argument after the command is refused, apart from the identifiers that --row
        // takes.
        if (!reader.AtOption()) {
            error = "unexpected argument '" + reader.Current() + "'";
            return std::nullopt;
        }
        const std::string_view name = reader.Name();
        if (filters && (name == "--from" || name == "--to")) {
            if (!reader.Value(name, value) ||
                !ParseDay(name, value, name == "--from" ? line.filter.from : line.filter.to,
                          error)) {
                return std::nullopt;
            }
        } else if ((filters || line.command == Command::Delete) && name == "--search") {
            if (!reader.Value(name, line.filter.search)) {
                return std::nullopt;
            }
            if (line.filter.search.empty()) {
                error = "--search needs a text";
                return std::nullopt;
            }
        } else if (line.command == Command::Export && name == "--bom") {
            if (!reader.Flag(name)) {
                return std::nullopt;
            }
            line.byteOrderMark = true;
        } else if (line.command == Command::Delete && name == "--row") {
            const std::vector<std::string> ids = reader.ValuesUntilOption();
            if (ids.empty()) {
                error = "--row needs a row's number";
                return std::nullopt;
            }
            for (const std::string& id : ids) {
                std::int64_t row = 0;
                if (!ParseNumber(id, row)) {
                    error = "--row takes row numbers, not '" + id + "'";
                    return std::nullopt;
                }
                // Each --row adds to the list, so "--row 1 --row 2" deletes rows 1 and 2.
                line.rows.push_back(row);
            }
        } else if (line.command == Command::Delete && name == "--yes") {
            if (!reader.Flag(name)) {
                return std::nullopt;
            }
            line.yes = true;
        } else if (line.command == Command::Purge && name == "--older-than") {
            if (!reader.Value(name, value) || !ParseNumber(value, line.olderThanDays) ||
                line.olderThanDays > 100000) {
                // Value has already set "needs a value" when the option had none. The general
                // message covers a bad number or one above 100000.
                if (error.empty()) {
                    error = "--older-than takes a number of days, not '" + value + "'";
                }
                return std::nullopt;
            }
        } else if (line.command == Command::Set && name == "--keep-days") {
            int days = 0;
            if (!reader.Value(name, value) || !ParseNumber(value, days) ||
                days < RegisterSettings::MinKeepDays || days > RegisterSettings::MaxKeepDays) {
                if (error.empty()) {
                    error =
                        "--keep-days takes a number of days from 1 to 3650, not '" + value + "'";
                }
                return std::nullopt;
            }
            line.keepDays = days;
        } else if (line.command == Command::Set && name == "--full-id") {
            if (!reader.Value(name, value)) {
                return std::nullopt;
            }
            // Only lowercase on and off are accepted.
            if (value != "on" && value != "off") {
                error = "--full-id takes on or off, not '" + value + "'";
                return std::nullopt;
            }
            line.fullId = value == "on";
        } else {
            // Also reached by an option that exists but belongs to another command, such as --bom
            // with list.
            error = "unknown option " + std::string(name) + " of " + command;
            return std::nullopt;
        }
    }
    if (line.command == Command::Delete) {
        // Equal emptiness means both were given or neither was, so "--row 4 --search x" and a bare
        // "delete" are both refused.
        if (line.rows.empty() == line.filter.search.empty()) {
            error = "delete takes --row ID... or --search TEXT --yes";
            return std::nullopt;
        }
        if (!line.filter.search.empty() && !line.yes) {
            error = "delete --search deletes every row that holds the text: add --yes";
            return std::nullopt;
        }
    }
    // A negative count here means --older-than was not given, since ParseNumber accepts no sign.
    if (line.command == Command::Purge && line.olderThanDays < 0) {
        error = "purge needs --older-than DAYS";
        return std::nullopt;
    }
    // Both may be given in one set command.
    if (line.command == Command::Set && !line.keepDays && !line.fullId) {
        error = "set needs --keep-days N or --full-id on|off";
        return std::nullopt;
    }
    return line;
}

} // namespace tolvik::reg
