#include "tools/DecodeCommand.h"

#include "cardreader/Date.h"
#include "cardreader/DecimalDigits.h"
#include "cardreader/LocalToday.h"
#include "keymap/KeymapCompiler.h"
#include "keymap/LayoutInverse.h"
#include "keymap/ReaderKeyMap.h"
#include "regional/LocaleDateSeparator.h"
#include "tools/DecodeRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>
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
};

void WriteUsageError(QFile& err, const QString& message) {
    err.write(QStringLiteral("tolvik-decode: %1\nTry 'tolvik-decode --help' for more "
                             "information.\n")
                  .arg(message)
                  .toUtf8());
}

QString Tr(const char* text) {
    return QCoreApplication::translate("tolvik-decode", text);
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

// Parses the arguments. On a usage error writes the message to err and gives nothing; --help
// and --version print and end the process, as Qt's parser does.
std::optional<DecodeCommandLine> ParseDecodeCommandLine(const QStringList& arguments, QFile& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Tr("Decodes Thai driving licence swipes, one a line, into JSON Lines or summaries.\n"
           "Exit status: 0 when every swipe decoded, 1 when a swipe was incomplete or failed,\n"
           "2 for a usage error, an input that cannot be read, or output that cannot be "
           "written."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption tracksOption(
        QStringLiteral("tracks"), Tr("Add the split fields of tracks 1-3 to each JSON object."));
    const QCommandLineOption summaryOption(
        QStringLiteral("summary"), Tr("Print each licence's nine-line summary instead of JSON; "
                                      "report swipes that do not decode on standard error."));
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
    parser.addOptions(
        {tracksOption, summaryOption, separatorOption, checksOption, todayOption, typedWithOption});
    parser.addPositionalArgument(QStringLiteral("files"),
                                 Tr("Files to decode in order; - or none: standard input."),
                                 QStringLiteral("[file...]"));

    if (!parser.parse(arguments)) {
        WriteUsageError(err, parser.errorText());
        return std::nullopt;
    }
    if (parser.isSet(versionOption)) {
        parser.showVersion();
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(ExitAllDecoded);
    }

    DecodeCommandLine line;
    line.options.summary = parser.isSet(summaryOption);
    line.options.tracks = parser.isSet(tracksOption);
    line.options.checks = parser.isSet(checksOption);
    if (parser.isSet(todayOption)) {
        const std::optional<TDate> today = ParseIsoDate(parser.value(todayOption));
        if (!today) {
            WriteUsageError(err, QStringLiteral("--today: '%1' is not a date YYYY-MM-DD")
                                     .arg(parser.value(todayOption)));
            return std::nullopt;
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
            WriteUsageError(err, QString::fromUtf8(error.what()));
            return std::nullopt;
        }
    }
    line.files = parser.positionalArguments();
    if (line.files.isEmpty()) {
        line.files.append(StandardInputName);
    }
    return line;
}

// Decodes the files in order; an input that cannot be read ends the run.
int RunDecodeCommandLine(const DecodeCommandLine& line, QFile& out, QFile& err) {
    SetDateSeparator(line.dateSeparator.toStdU16String());
    DecodeOptions options = line.options;
    options.typedWith = line.typedWith.get();
    DecodeRun decoding(options, out, err);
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
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        decoding.Report(QStringLiteral("cannot write standard output: %1").arg(out.errorString()));
        return ExitUsageOrInput;
    }
    return decoding.AllDecoded() ? ExitAllDecoded : ExitSomeNotDecoded;
}

} // namespace

int RunDecodeCommand(const QStringList& arguments) {
    // On the descriptors, unbuffered: output is gathered in large blocks already, and each
    // goes to the system in one write rather than through C's stream buffer.
    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);

    const std::optional<DecodeCommandLine> line = ParseDecodeCommandLine(arguments, err);
    if (!line) {
        return ExitUsageOrInput;
    }
    return RunDecodeCommandLine(*line, out, err);
}

} // namespace tolvik
