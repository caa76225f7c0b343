#include "tools/DecodeCommand.h"

#include "cardreader/Date.h"
#include "cardreader/DecimalDigits.h"
#include "cardreader/LocalToday.h"
#include "cardreader/TextEncoding.h"
#if TOLVIK_DECODE_TYPED_WITH
#include "keymap/KeymapCompiler.h"
#include "keymap/LayoutInverse.h"
#include "keymap/ReaderKeyMap.h"
#endif
#if TOLVIK_DECODE_READER_DEVICE
#include "readerdevice/ReaderDeviceName.h"
#include "readerdevice/UsbId.h"
#include "tools/ReaderCommand.h"
#endif
#include "regional/UserDateSeparator.h"
#include "tools/CommandLineParser.h"
#include "tools/DecodeRun.h"
#include "tools/InputFile.h"
#include "tools/OutputChannel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

namespace tolvik {

namespace {

const std::string StandardInputName = "-";

#if !TOLVIK_DECODE_READER_DEVICE
// The options of the card reader's own device, which this system cannot read.
constexpr const char* ReaderDeviceOptions[] = {"reader", "list-readers", "allow-reader", "group"};
#endif

// What the command line asks for.
struct DecodeCommandLine {
    DecodeOptions options;
    std::u16string dateSeparator;
    std::vector<std::string> files; // in order; "-" is standard input
    std::shared_ptr<const keymap::LayoutInverse> typedWith;
#if TOLVIK_DECODE_READER_DEVICE
    std::optional<readerdevice::ReaderDeviceName> reader; // --reader: instead of files
    bool listReaders = false;
    std::optional<readerdevice::UsbId> allowReader;
    std::optional<std::string> group; // of --allow-reader
#endif
};

// What the command line says to do: decode as line says, or end at once with status (a
// usage error, --help, --version).
struct ParsedCommandLine {
    std::optional<DecodeCommandLine> line;
    int status = ExitAllDecoded;
};

std::u16string Utf16(std::string_view utf8) {
    std::u16string text;
    AssignUtf16(text, utf8);
    return text;
}

// An argument as messages show it: invalid UTF-8 as U+FFFD.
std::string Shown(std::string_view argument) {
    return ToUtf8(Utf16(argument));
}

ParsedCommandLine UsageError(const OutputChannel& err, const std::string& message) {
    err.Write("tolvik-decode: " + message + "\nTry 'tolvik-decode --help' for more information.\n");
    return {std::nullopt, ExitUsageOrInput};
}

// A date written YYYY-MM-DD: four, two and two digits, a valid calendar date.
std::optional<TDate> ParseIsoDate(std::string_view value) {
    const std::u16string text = Utf16(value);
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') {
        return std::nullopt;
    }
    const std::u16string_view digits(text);
    // 0 for a part that is not all digits: no valid date has it.
    const auto number = [&digits](std::size_t from, std::size_t count) {
        return int(DecimalValue(digits.substr(from, count)).value_or(0));
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (!IsValidDate(year, month, day)) {
        return std::nullopt;
    }
    return TDate{year, month, day};
}

const char* const Description =
    "Decodes Thai driving licence swipes, one a line, into JSON Lines, summaries or CSV.\n"
    "Exit status: 0 when every swipe decoded, 1 when a swipe was incomplete or failed,\n"
    "2 for a usage error, an input that cannot be read, or output that cannot be written.";

const char* const Examples =
    "\nExamples:\n"
    "  tolvik-decode --summary swipes.txt\n"
    "  some-log-filter | tolvik-decode --tracks -\n"
    "  cmd:         tolvik-decode.exe --csv --bom C:\\Desk\\swipes.txt > C:\\Desk\\licences.csv\n"
    "  PowerShell:  [Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
    "               tolvik-decode.exe C:\\Desk\\swipes.txt | ConvertFrom-Json\n";

// Parses the arguments. A usage error is written to err; --help and --version to out.
ParsedCommandLine ParseDecodeCommandLine(const std::vector<std::string>& arguments,
                                         const OutputChannel& out, const OutputChannel& err) {
    CommandLineParser parser(DecodeCommandOptions());
    if (!parser.Parse(arguments)) {
        return UsageError(err, Shown(parser.ErrorText()));
    }
    if (parser.IsSet("version")) {
        out.Write("tolvik-decode " TOLVIK_VERSION "\n");
        return {};
    }
    if (parser.IsSet("help") || parser.IsSet("help-all")) {
        out.Write(parser.HelpText(
            Shown(arguments.empty() ? "tolvik-decode" : arguments[0]), Description, "[file...]",
            "files", "Files to decode in order; - or none: standard input.", Examples));
        return {};
    }

    DecodeCommandLine line;
    line.options.tracks = parser.IsSet("tracks");
    if (parser.IsSet("csv")) {
        // One row per licence: no room for the summary's lines or the tracks' arrays.
        for (const char* other : {"summary", "tracks"}) {
            if (parser.IsSet(other)) {
                return UsageError(err, "--csv and --" + std::string(other) + " cannot be combined");
            }
        }
        line.options.form = OutputForm::Csv;
        line.options.byteOrderMark = parser.IsSet("bom");
    } else if (parser.IsSet("bom")) {
        return UsageError(err, "--bom is an option of --csv");
    } else if (parser.IsSet("summary")) {
        line.options.form = OutputForm::Summary;
    }
    line.options.checks = parser.IsSet("checks");
    if (parser.IsSet("today")) {
        const std::optional<TDate> today = ParseIsoDate(parser.Value("today"));
        if (!today) {
            return UsageError(err, "--today: '" + Shown(parser.Value("today")) +
                                       "' is not a date YYYY-MM-DD");
        }
        line.options.today = *today;
    } else if (line.options.checks) {
        // One date for the whole run, even one that passes midnight.
        line.options.today = LocalToday();
    }
    // Only the summary shows dates with a separator: the others spare the locale's data.
    if (parser.IsSet("date-separator")) {
        line.dateSeparator = Utf16(parser.Value("date-separator"));
    } else if (line.options.form == OutputForm::Summary) {
        line.dateSeparator = UserDateSeparator();
    }
    if (parser.IsSet("typed-with")) {
#if TOLVIK_DECODE_TYPED_WITH
        try {
            const keymap::ReaderKeyMap readerKeys;
            line.typedWith = std::make_shared<const keymap::LayoutInverse>(
                readerKeys, Shown(parser.Value("typed-with")));
        } catch (const keymap::KeymapError& error) {
            return UsageError(err, Shown(error.what()));
        }
#else
        // The layouts' keys come from the XKB data through libxkbcommon, which Windows lacks.
        return UsageError(err, "--typed-with is not available on Windows: decode such lines "
                               "with tolvik-decode on Linux");
#endif
    }
    line.files = parser.Positional();
#if TOLVIK_DECODE_READER_DEVICE
    line.listReaders = parser.IsSet("list-readers");
    if (parser.IsSet("allow-reader")) {
        line.allowReader = readerdevice::ParseUsbId(parser.Value("allow-reader"));
        if (!line.allowReader) {
            return UsageError(err, "--allow-reader: '" + Shown(parser.Value("allow-reader")) +
                                       "' is not a USB id VVVV:PPPP");
        }
        if (parser.IsSet("group")) {
            line.group = Shown(parser.Value("group"));
        }
    } else if (parser.IsSet("group")) {
        return UsageError(err, "--group is an option of --allow-reader");
    }
    if (parser.IsSet("reader")) {
        line.reader = readerdevice::ParseReaderDeviceName(parser.Value("reader"));
        if (!line.reader) {
            return UsageError(err, "--reader: '" + Shown(parser.Value("reader")) +
                                       "' is not a device: an event node /dev/input/eventN, a "
                                       "link in /dev/input/by-id/, or VVVV:PPPP");
        }
        if (!line.files.empty()) {
            return UsageError(err, "--reader reads the device: no files");
        }
        if (line.typedWith) {
            // The device's keys are read as the reader means them already.
            return UsageError(err, "--reader and --typed-with cannot be combined");
        }
    }
#else
    for (const char* option : ReaderDeviceOptions) {
        if (parser.IsSet(option)) {
            // A card reader's own input device is read through evdev, which Windows lacks.
            return UsageError(err, "--" + std::string(option) +
                                       " is not available on Windows: there the window reads "
                                       "the card reader's own keyboard (tolvik-reader.exe "
                                       "--reader VVVV:PPPP, --list-readers)");
        }
    }
#endif
    if (line.files.empty()) {
        line.files.push_back(StandardInputName);
    }
    return {std::move(line), ExitAllDecoded};
}

// Decodes the files in order; an input that cannot be read ends the run.
int RunDecodeCommandLine(const DecodeCommandLine& line, const OutputChannel& out,
                         const OutputChannel& err) {
#if TOLVIK_DECODE_READER_DEVICE
    if (line.listReaders) {
        return ListReaders(out);
    }
    if (line.allowReader) {
        return AllowReader(*line.allowReader, line.group, out, err);
    }
#endif
    DecodeOptions options = line.options;
    if (!line.dateSeparator.empty()) {
        options.dateSeparator = line.dateSeparator;
    }
    options.typedWith = line.typedWith.get();
    DecodeRun decoding(options, out, err);
#if TOLVIK_DECODE_READER_DEVICE
    if (line.reader) {
        return DecodeReaderSwipes(*line.reader, decoding);
    }
#endif
    for (const std::string& file : line.files) {
        InputFile input;
        const bool isStandardInput = file == StandardInputName;
        bool opened = true;
        if (isStandardInput) {
            input.OpenStandardInput();
        } else {
            opened = input.Open(file);
        }
        const std::string name = isStandardInput ? "standard input" : file;
        if (!opened) {
            decoding.Report("cannot read " + name + ": " + input.Error());
            return ExitUsageOrInput;
        }
        if (!decoding.DecodeInput(input, name)) {
            return ExitUsageOrInput;
        }
    }
    return decoding.AllDecoded() ? ExitAllDecoded : ExitSomeNotDecoded;
}

// Writes "tolvik-decode: MESSAGE" as the last word of a run that fails, when standard error
// takes it; in one write, without allocating (memory may be what ran out).
void TellError(const OutputChannel& err, const char* message) noexcept {
    char line[512];
    const int length = std::snprintf(line, sizeof line, "tolvik-decode: %s\n", message);
    try {
        err.Write(
            std::string_view(line, std::min(std::size_t(std::max(length, 0)), sizeof line - 1)));
    } catch (...) {
    }
}

} // namespace

std::vector<CommandLineOption> DecodeCommandOptions() {
    return {
        {{"h", "help"}, "", "Displays help on commandline options."},
        {{"help-all"}, "", "Displays help on commandline options.", true},
        {{"v", "version"}, "", "Displays version information."},
        {{"tracks"}, "", "Add the split fields of tracks 1-3 to each JSON object."},
        {{"summary"},
         "",
         "Print each licence's nine-line summary instead of JSON; report swipes that do not "
         "decode on standard error. On a terminal, control characters are shown as cat -v "
         "shows them (^[, M-^[)."},
        {{"csv"},
         "",
         "Write CSV (RFC 4180, UTF-8, CR LF): a header row, then a row per decoded licence; "
         "report swipes that do not decode on standard error. Import it into a spreadsheet "
         "with every column as text, or long numbers lose their leading zeros. Where a field "
         "begins with = + - @, Tab or CR, or one of them follows a comma, semicolon, Tab, CR "
         "or LF in it (past spaces and double quotes), which a spreadsheet splitting on , ; "
         "or Tab would take for a formula, an apostrophe goes before it ('=1+2 JOHN DOE, "
         ";'=1 JOHN DOE)."},
        {{"bom"},
         "",
         "Start the CSV with the UTF-8 byte order mark, which Excel needs to read Thai when "
         "a .csv file is opened by a double click."},
        {{"date-separator"}, "C", "Date separator of the summary (default: the locale's)."},
        {{"checks"},
         "",
         "Check each decoded licence: identification-number check digit, expiry, age. "
         "JSON objects get \"checks\"; summaries get three more lines."},
        {{"today"}, "YYYY-MM-DD", "Reference date of the checks (default: today's local date)."},
        {{"typed-with"},
         "LAYOUT",
         "Map each line back to what the card reader typed, as typed under the keyboard "
         "layout LAYOUT (an XKB name: th, th(tis), ru, de(nodeadkeys), ...). A line with a "
         "character the layout cannot type, or types on two keys, is an error. With Caps "
         "Lock on a Latin or Cyrillic layout the letters come in the other case: when only "
         "that reading gives a swipe's characters, it is taken."
#if !TOLVIK_DECODE_TYPED_WITH
         " Not available on Windows."
#endif
        },
        // The card reader's own device: Linux alone reads it (evdev); on Windows the options
        // are taken only to say so.
        {{"reader"},
         "DEVICE",
         "Read the swipes from the card reader's own device rather than from files, whichever "
         "program has the keyboard focus, and hold it, so that its keys reach no other "
         "program. DEVICE: an event node (/dev/input/event5), a link in /dev/input/by-id/, or "
         "the USB id VVVV:PPPP (every keyboard device of it). An unplugged reader is waited "
         "for. Ends at SIGTERM or SIGINT (Ctrl+C) with the exit status of the swipes read.",
         !TOLVIK_DECODE_READER_DEVICE,
         true},
        {{"list-readers"},
         "",
         "List the keyboard-like devices, one a line, fields separated by a Tab: event node, "
         "USB id, by-id link or -, readable or no access, name. Written to a file or a pipe, "
         "a name's or link's control characters, bytes that are no UTF-8 and backslashes are "
         "\\xHH (one a byte: ESC is \\x1b, \\ is \\x5c); on a terminal control characters "
         "show as ^[ and M-^[.",
         !TOLVIK_DECODE_READER_DEVICE},
        {{"allow-reader"},
         "VVVV:PPPP",
         "As root: let the user at the seat read the reader of this USB id alone, by a udev "
         "rule in /etc/udev/rules.d/70-tolvik-reader.rules. Name no device that is also "
         "someone's keyboard: while it is read, its keys reach no other program.",
         !TOLVIK_DECODE_READER_DEVICE,
         true},
        {{"group"},
         "NAME",
         "With --allow-reader: give the reader to the members of group NAME instead (a kiosk "
         "started without a login session). The group must exist.",
         !TOLVIK_DECODE_READER_DEVICE},
    };
}

int RunDecodeCommand(const std::vector<std::string>& arguments) {
    // Straight on the descriptors: output is gathered in large blocks already, and each goes
    // to the system in one write (or as few as it takes) rather than through a stream buffer.
    const OutputChannel out = OutputChannel::StandardOutput();
    const OutputChannel err = OutputChannel::StandardError();
    try {
        const ParsedCommandLine parsed = ParseDecodeCommandLine(arguments, out, err);
        if (!parsed.line) {
            return parsed.status;
        }
        return RunDecodeCommandLine(*parsed.line, out, err);
    } catch (const OutputError& error) {
        // Output lost: no status may say that what came before it was reported. Standard
        // error itself may be what failed; then there is no one to tell.
        TellError(err, error.what());
        return ExitUsageOrInput;
    } catch (const std::bad_alloc&) {
        // Never an abort: the status says that not everything was reported.
        TellError(err, "out of memory");
        return ExitUsageOrInput;
    } catch (const std::exception& error) {
        // A clock without a local date, a key map that cannot be compiled...
        TellError(err, error.what());
        return ExitUsageOrInput;
    }
}

} // namespace tolvik
