#include "tools/DecodeCommand.h"

#include "cardreader/Date.h"
#include "cardreader/DecimalDigits.h"
#include "cardreader/LocalToday.h"
#include "keymap/KeymapCompiler.h"
#include "keymap/LayoutInverse.h"
#include "keymap/ReaderKeyMap.h"
#include "readerdevice/ReaderDeviceName.h"
#include "regional/LocaleDateSeparator.h"
#include "regional/Tr.h"
#include "tools/DecodeRun.h"
#include "tools/OutputChannel.h"
#include "tools/ReaderCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <memory>
#include <optional>
#include <unistd.h>

namespace tolvik {

namespace {

const QString StandardInputName = QStringLiteral("-");

// What the command line asks for.
struct DecodeCommandLine {
    DecodeOptions options;
    QString dateSeparator;
    QStringList files; // in order; "-" is standard input
    std::shared_ptr<const keymap::LayoutInverse> typedWith;
    std::optional<readerdevice::ReaderDeviceName> reader; // --reader: instead of files
    bool listReaders = false;
    std::optional<readerdevice::UsbId> allowReader;
    std::optional<std::string> group; // of --allow-reader
};

// What the command line says to do: decode as line says, or end at once with status (a
// usage error, --help, --version).
struct ParsedCommandLine {
    std::optional<DecodeCommandLine> line;
    int status = ExitAllDecoded;
};

void Write(const OutputChannel& channel, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    channel.Write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

ParsedCommandLine UsageError(const OutputChannel& err, const QString& message) {
    Write(err,
          QStringLiteral("tolvik-decode: %1\nTry 'tolvik-decode --help' for more information.\n")
              .arg(message));
    return {std::nullopt, ExitUsageOrInput};
}

// A date written YYYY-MM-DD: four, two and two digits, a valid calendar date.
std::optional<TDate> ParseIsoDate(const QString& text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') {
        return std::nullopt;
    }
    const std::u16string_view digits(reinterpret_cast<const char16_t*>(text.utf16()),
                                     std::size_t(text.size()));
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

// Parses the arguments. A usage error is written to err; --help and --version to out.
ParsedCommandLine ParseDecodeCommandLine(const QStringList& arguments, const OutputChannel& out,
                                         const OutputChannel& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Tr("Decodes Thai driving licence swipes, one a line, into JSON Lines, summaries or "
           "CSV.\n"
           "Exit status: 0 when every swipe decoded, 1 when a swipe was incomplete or failed,\n"
           "2 for a usage error, an input that cannot be read, or output that cannot be "
           "written."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption tracksOption(
        QStringLiteral("tracks"), Tr("Add the split fields of tracks 1-3 to each JSON object."));
    const QCommandLineOption summaryOption(
        QStringLiteral("summary"),
        Tr("Print each licence's nine-line summary instead of JSON; report swipes that do not "
           "decode on standard error. On a terminal, control characters are shown as cat -v "
           "shows them (^[, M-^[)."));
    const QCommandLineOption csvOption(
        QStringLiteral("csv"),
        Tr("Write CSV (RFC 4180, UTF-8, CR LF): a header row, then a row per decoded licence; "
           "report swipes that do not decode on standard error. Import it into a spreadsheet "
           "with every column as text, or long numbers lose their leading zeros. A field "
           "beginning with = + - @, Tab or CR, which a spreadsheet would take for a formula, "
           "starts with an apostrophe ('=1+2 JOHN DOE)."));
    const QCommandLineOption bomOption(
        QStringLiteral("bom"),
        Tr("Start the CSV with the UTF-8 byte order mark, which Excel needs to read Thai when "
           "a .csv file is opened by a double click."));
    const QCommandLineOption separatorOption(
        QStringLiteral("date-separator"),
        Tr("Date separator of the summary (default: the locale's)."), QStringLiteral("C"));
    const QCommandLineOption checksOption(
        QStringLiteral("checks"),
        Tr("Check each decoded licence: identification-number check digit, expiry, age. "
           "JSON objects get \"checks\"; summaries get three more lines."));
    const QCommandLineOption todayOption(
        QStringLiteral("today"), Tr("Reference date of the checks (default: today's local date)."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption typedWithOption(
        QStringLiteral("typed-with"),
        Tr("Map each line back to what the card reader typed, as typed under the keyboard "
           "layout LAYOUT (an XKB name: th, th(tis), ru, de(nodeadkeys), ...). A line with a "
           "character the layout cannot type, or types on two keys, is an error. With Caps "
           "Lock on a Latin or Cyrillic layout the letters come in the other case: when only "
           "that reading gives a swipe's characters, it is taken."),
        QStringLiteral("LAYOUT"));
    const QCommandLineOption readerOption(
        QStringLiteral("reader"),
        Tr("Read the swipes from the card reader's own device rather than from files, whichever "
           "program has the keyboard focus, and hold it, so that its keys reach no other "
           "program. DEVICE: an event node (/dev/input/event5), a link in /dev/input/by-id/, or "
           "the USB id VVVV:PPPP (every keyboard device of it). An unplugged reader is waited "
           "for. Ends at SIGTERM or SIGINT (Ctrl+C) with the exit status of the swipes read."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption listReadersOption(
        QStringLiteral("list-readers"),
        Tr("List the keyboard-like devices, one a line, fields separated by a Tab: event node, "
           "USB id, by-id link or -, readable or no access, name."));
    const QCommandLineOption allowReaderOption(
        QStringLiteral("allow-reader"),
        Tr("As root: let the user at the seat read the reader of this USB id alone, by a udev "
           "rule in /etc/udev/rules.d/70-tolvik-reader.rules. Name no device that is also "
           "someone's keyboard: while it is read, its keys reach no other program."),
        QStringLiteral("VVVV:PPPP"));
    const QCommandLineOption groupOption(
        QStringLiteral("group"),
        Tr("With --allow-reader: give the reader to the members of group NAME instead (a kiosk "
           "started without a login session)."),
        QStringLiteral("NAME"));
    parser.addOptions({tracksOption, summaryOption, csvOption, bomOption, separatorOption,
                       checksOption, todayOption, typedWithOption, readerOption, listReadersOption,
                       allowReaderOption, groupOption});
    parser.addPositionalArgument(QStringLiteral("files"),
                                 Tr("Files to decode in order; - or none: standard input."),
                                 QStringLiteral("[file...]"));

    if (!parser.parse(arguments)) {
        return UsageError(err, parser.errorText());
    }
    // Written here rather than by the parser, which would not notice output that fails.
    if (parser.isSet(versionOption)) {
        Write(out, QCoreApplication::applicationName() + u' ' +
                       QCoreApplication::applicationVersion() + u'\n');
        return {};
    }
    if (parser.isSet(helpOption)) {
        Write(out, parser.helpText());
        return {};
    }

    DecodeCommandLine line;
    line.options.tracks = parser.isSet(tracksOption);
    if (parser.isSet(csvOption)) {
        // One row per licence: no room for the summary's lines or the tracks' arrays.
        for (const QCommandLineOption* other : {&summaryOption, &tracksOption}) {
            if (parser.isSet(*other)) {
                return UsageError(err, QStringLiteral("--csv and --%1 cannot be combined")
                                           .arg(other->names().constFirst()));
            }
        }
        line.options.form = OutputForm::Csv;
        line.options.byteOrderMark = parser.isSet(bomOption);
    } else if (parser.isSet(bomOption)) {
        return UsageError(err, QStringLiteral("--bom is an option of --csv"));
    } else if (parser.isSet(summaryOption)) {
        line.options.form = OutputForm::Summary;
    }
    line.options.checks = parser.isSet(checksOption);
    if (parser.isSet(todayOption)) {
        const std::optional<TDate> today = ParseIsoDate(parser.value(todayOption));
        if (!today) {
            return UsageError(err, QStringLiteral("--today: '%1' is not a date YYYY-MM-DD")
                                       .arg(parser.value(todayOption)));
        }
        line.options.today = *today;
    } else if (line.options.checks) {
        // One date for the whole run, even one that passes midnight.
        line.options.today = LocalToday();
    }
    line.dateSeparator = parser.isSet(separatorOption) ? parser.value(separatorOption)
                                                       : LocaleDateSeparator(QLocale::system());
    if (parser.isSet(typedWithOption)) {
        try {
            const keymap::ReaderKeyMap readerKeys;
            line.typedWith = std::make_shared<const keymap::LayoutInverse>(
                readerKeys, parser.value(typedWithOption).toStdString());
        } catch (const keymap::KeymapError& error) {
            return UsageError(err, QString::fromUtf8(error.what()));
        }
    }
    line.files = parser.positionalArguments();
    line.listReaders = parser.isSet(listReadersOption);
    if (parser.isSet(allowReaderOption)) {
        line.allowReader = readerdevice::ParseUsbId(parser.value(allowReaderOption).toStdString());
        if (!line.allowReader) {
            return UsageError(err, QStringLiteral("--allow-reader: '%1' is not a USB id VVVV:PPPP")
                                       .arg(parser.value(allowReaderOption)));
        }
        if (parser.isSet(groupOption)) {
            line.group = parser.value(groupOption).toStdString();
        }
    } else if (parser.isSet(groupOption)) {
        return UsageError(err, QStringLiteral("--group is an option of --allow-reader"));
    }
    if (parser.isSet(readerOption)) {
        line.reader = readerdevice::ParseReaderDeviceName(parser.value(readerOption).toStdString());
        if (!line.reader) {
            return UsageError(err, QStringLiteral("--reader: '%1' is not a device: an event node "
                                                  "/dev/input/eventN, a link in "
                                                  "/dev/input/by-id/, or VVVV:PPPP")
                                       .arg(parser.value(readerOption)));
        }
        if (!line.files.isEmpty()) {
            return UsageError(err, QStringLiteral("--reader reads the device: no files"));
        }
        if (line.typedWith) {
            // The device's keys are read as the reader means them already.
            return UsageError(err, QStringLiteral("--reader and --typed-with cannot be combined"));
        }
    }
    if (line.files.isEmpty()) {
        line.files.append(StandardInputName);
    }
    return {std::move(line), ExitAllDecoded};
}

// Decodes the files in order; an input that cannot be read ends the run.
int RunDecodeCommandLine(const DecodeCommandLine& line, const OutputChannel& out,
                         const OutputChannel& err) {
    if (line.listReaders) {
        return ListReaders(out);
    }
    if (line.allowReader) {
        return AllowReader(*line.allowReader, line.group, out, err);
    }
    SetDateSeparator(line.dateSeparator.toStdU16String());
    DecodeOptions options = line.options;
    options.typedWith = line.typedWith.get();
    DecodeRun decoding(options, out, err);
    if (line.reader) {
        return DecodeReaderSwipes(*line.reader, decoding);
    }
    for (const QString& file : line.files) {
        QFile input;
        const bool isStandardInput = file == StandardInputName;
        const bool opened = isStandardInput
                                ? input.open(stdin, QIODevice::ReadOnly)
                                : (input.setFileName(file), input.open(QIODevice::ReadOnly));
        const QString name = isStandardInput ? QStringLiteral("standard input") : file;
        if (!opened) {
            decoding.Report(QStringLiteral("cannot read %1: %2").arg(name, input.errorString()));
            return ExitUsageOrInput;
        }
        if (!decoding.DecodeInput(input, name)) {
            return ExitUsageOrInput;
        }
    }
    return decoding.AllDecoded() ? ExitAllDecoded : ExitSomeNotDecoded;
}

} // namespace

int RunDecodeCommand(const QStringList& arguments) {
    // Straight on the descriptors: output is gathered in large blocks already, and each goes
    // to the system in one write (or as few as it takes) rather than through a stream buffer.
    const OutputChannel out(STDOUT_FILENO, "standard output");
    const OutputChannel err(STDERR_FILENO, "standard error");
    try {
        const ParsedCommandLine parsed = ParseDecodeCommandLine(arguments, out, err);
        if (!parsed.line) {
            return parsed.status;
        }
        return RunDecodeCommandLine(*parsed.line, out, err);
    } catch (const OutputError& error) {
        // Output lost: no status may say that what came before it was reported. Standard
        // error itself may be what failed; then there is no one to tell.
        try {
            err.Write(std::string("tolvik-decode: ") + error.what() + "\n");
        } catch (const OutputError&) {
        }
        return ExitUsageOrInput;
    }
}

} // namespace tolvik
