#include "tools/DecodeCommand.h"

#include "cardreader/Date.h"
#include "regional/LocaleDateSeparator.h"
#include "tools/DecodeRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>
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
};

QString Tr(const char* text) {
    return QCoreApplication::translate("tolvik-decode", text);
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
    parser.addOptions({tracksOption, summaryOption, separatorOption});
    parser.addPositionalArgument(QStringLiteral("files"),
                                 Tr("Files to decode in order; - or none: standard input."),
                                 QStringLiteral("[file...]"));

    if (!parser.parse(arguments)) {
        err.write(QStringLiteral("tolvik-decode: %1\nTry 'tolvik-decode --help' for more "
                                 "information.\n")
                      .arg(parser.errorText())
                      .toUtf8());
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
    line.dateSeparator = parser.isSet(separatorOption) ? parser.value(separatorOption)
                                                       : LocaleDateSeparator(QLocale::system());
    line.files = parser.positionalArguments();
    if (line.files.isEmpty()) {
        line.files.append(StandardInputName);
    }
    return line;
}

// Decodes the files in order; an input that cannot be read ends the run.
int RunDecodeCommandLine(const DecodeCommandLine& line, QFile& out, QFile& err) {
    SetDateSeparator(line.dateSeparator.toStdU16String());
    DecodeRun decoding(line.options, out, err);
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
