#include "DecodeCommand.h"

#include "Date.h"
#include "DecodeRun.h"
#include "LocaleDateSeparator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>

namespace tolvik {

namespace {

const QString StandardInputName = QStringLiteral("-");

} // namespace

int RunDecodeCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "tolvik-decode",
        "Decodes Thai driving licence swipes, one a line, into JSON Lines or summaries.\n"
        "Exit status: 0 when every swipe decoded, 1 when a swipe was incomplete or failed,\n"
        "2 for a usage error or an input that cannot be read."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption tracksOption(
        QStringLiteral("tracks"),
        QCoreApplication::translate("tolvik-decode",
                                    "Add the split fields of tracks 1-3 to each JSON object."));
    const QCommandLineOption summaryOption(
        QStringLiteral("summary"),
        QCoreApplication::translate("tolvik-decode",
                                    "Print each licence's nine-line summary instead of JSON; "
                                    "report swipes that do not decode on standard error."));
    const QCommandLineOption separatorOption(
        QStringLiteral("date-separator"),
        QCoreApplication::translate("tolvik-decode",
                                    "Date separator of the summary (default: the locale's)."),
        QStringLiteral("C"));
    parser.addOptions({tracksOption, summaryOption, separatorOption});
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("tolvik-decode",
                                    "Files to decode in order; - or none: standard input."),
        QStringLiteral("[file...]"));

    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    if (!parser.parse(arguments)) {
        err.write(QStringLiteral("tolvik-decode: %1\nTry 'tolvik-decode --help' for more "
                                 "information.\n")
                      .arg(parser.errorText())
                      .toUtf8());
        return ExitUsageOrInput;
    }
    if (parser.isSet(versionOption)) {
        parser.showVersion();
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(ExitAllDecoded);
    }

    const QString separator = parser.isSet(separatorOption)
                                  ? parser.value(separatorOption)
                                  : LocaleDateSeparator(QLocale::system());
    SetDateSeparator(separator.toStdU16String());

    DecodeRun decoding(DecodeOptions{parser.isSet(summaryOption), parser.isSet(tracksOption)}, out,
                       err);
    QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        files.append(StandardInputName);
    }
    for (const QString& file : files) {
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

} // namespace tolvik
