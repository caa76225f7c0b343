/*
 * Parses tolvik-reader's arguments in two passes. The desk layer first checks --reader and --type
 * with their values, and the process exits with 2 on an error; QCommandLineParser then handles
 * help, version and the flags, and only warns on unknown options. The option list comes from
 * desk::ReaderOptions, leaving out Windows-only ones. EndsAtTheCommandLine runs the same desk
 * checks and looks for help and version words, so that main can end through EndAtTheCommandLine on
 * a core application, without a display.
 */
#include "app/ReaderCommandLine.h"

#include "app/BuildInfo.h"
#include "desk/ReaderOptions.h"
#include "regional/Tr.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tolvik::app {

namespace {

bool IsDevice(std::u16string_view value) {
    // The value names a device when the device-name parser accepts its UTF-8 form.
    return readerdevice::ParseReaderDeviceName(
               QString::fromStdU16String(std::u16string(value)).toStdString())
        .has_value();
}

desk::TReaderDeviceArgument FindReaderDevice(const std::vector<std::u16string>& arguments) {
    return desk::FindReaderDeviceArgument(arguments, desk::TReaderPlatforms::Linux, IsDevice);
}

desk::TTypeOptionsParse FindType(const std::vector<std::u16string>& arguments,
                                 const desk::TReaderDeviceArgument& reader) {
    // The --type check is told whether --reader was given a value.
    return desk::FindTypeOptions(arguments, !reader.Value.empty());
}

} // namespace

TReaderCommandLine ParseReaderCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Tr(std::string(desk::ReaderDescription).c_str()));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    std::vector<std::pair<desk::TReaderOptionId, QCommandLineOption>> options;
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        // Options marked Windows-only are left out of both the help text and the parsing.
        if (option.Platforms == desk::TReaderPlatforms::Windows) {
            continue;
        }
        std::string help = desk::ReaderOptionHelp(
            option, "taken from the X server as key codes and read as on the US layout. Needs an "
                    "X server or XWayland; elsewhere the program says so and runs without it");
        if (option.Id == desk::TReaderOptionId::Type) {
            // XTest reaches the X server's own programs.
            help += " On a Wayland session only X programs (XWayland) are typed into.";
        }
        // Each id is kept beside its QCommandLineOption so the loop below can read each option's
        // result by id.
        options.emplace_back(option.Id,
                             QCommandLineOption(QString::fromLatin1(option.Name), Tr(help.c_str()),
                                                QString::fromLatin1(option.ValueName)));
        parser.addOption(options.back().second);
    }

    std::vector<std::u16string> argumentTexts;
    for (const QString& argument : arguments) {
        argumentTexts.push_back(argument.toStdU16String());
    }
    // Checked before Qt parses, so a wrong --reader or --type ends with 2 and the usage even when
    // --help is also given.
    const desk::TReaderDeviceArgument reader = FindReaderDevice(argumentTexts);
    if (!reader.Error.empty()) {
        std::fprintf(stderr, "tolvik-reader: %s\n\n%s",
                     qPrintable(QString::fromStdU16String(reader.Error)),
                     qPrintable(parser.helpText()));
        std::exit(2);
    }
    desk::TTypeOptionsParse type = FindType(argumentTexts, reader);
    if (!type.Error.empty()) {
        std::fprintf(stderr, "tolvik-reader: %s\n\n%s", type.Error.c_str(),
                     qPrintable(parser.helpText()));
        std::exit(2);
    }
    // A failed parse is reported and the run goes on; options that were recognised are still read
    // below.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tolvik-reader: %s (ignored)\n", qPrintable(parser.errorText()));
    }
    if (parser.isSet(versionOption)) {
        // showVersion and showHelp both end the process, so --version wins when both are given.
        parser.showVersion();
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(0);
    }
    TReaderCommandLine line;
    for (const auto& [id, option] : options) {
        switch (id) {
        case desk::TReaderOptionId::AnyLayout:
            line.AnyLayout = parser.isSet(option);
            break;
        case desk::TReaderOptionId::CopyOnRead:
            line.CopyOnRead = parser.isSet(option);
            break;
        case desk::TReaderOptionId::ReaderDevice:
            // The value comes from the desk scan, not from Qt's parser, and is parsed again into a
            // device name.
            if (!reader.Value.empty()) {
                line.ReaderDevice = readerdevice::ParseReaderDeviceName(
                    QString::fromStdU16String(reader.Value).toStdString());
            }
            break;
        case desk::TReaderOptionId::ListReaders:
            break; // the decoder's (tolvik-decode --list-readers)
        case desk::TReaderOptionId::Type:
        case desk::TReaderOptionId::TypeDelay:
            break; // read with --reader's, above
        }
    }
    // Taken from the desk scan, whatever the loop above did.
    line.Type = std::move(type.Options);
    return line;
}

} // namespace tolvik::app

namespace tolvik::app {

bool EndsAtTheCommandLine(int argc, const char* const* argv) {
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i) {
        // fromLocal8Bit, because raw argv is in the locale's encoding.
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdU16String());
    }
    const desk::TReaderDeviceArgument reader = FindReaderDevice(arguments);
    if (!reader.Error.empty() || !FindType(arguments, reader).Error.empty()) {
        return true;
    }
    // Only exact words match, and argv[0] is skipped.
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

void EndAtTheCommandLine(int& argc, char** argv) {
    // A core application needs no display, and the parser's help and version output needs one to
    // exist.
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(TOLVIK_PROGRAM_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVIK_VERSION));
    ParseReaderCommandLine(QCoreApplication::arguments());
    // Reached only when parsing did not already end the process.
    std::exit(0);
}

} // namespace tolvik::app
