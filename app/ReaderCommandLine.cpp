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

TReaderCommandLine ParseReaderCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Tr(std::string(desk::ReaderDescription).c_str()));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    std::vector<std::pair<desk::TReaderOptionId, QCommandLineOption>> options;
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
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
        options.emplace_back(option.Id,
                             QCommandLineOption(QString::fromLatin1(option.Name), Tr(help.c_str()),
                                                QString::fromLatin1(option.ValueName)));
        parser.addOption(options.back().second);
    }

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tolvik-reader: %s (ignored)\n", qPrintable(parser.errorText()));
    }
    if (parser.isSet(versionOption)) {
        parser.showVersion();
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(0);
    }
    TReaderCommandLine line;
    std::optional<std::u16string> typeTemplate;
    std::optional<std::u16string> typeDelay;
    for (const auto& [id, option] : options) {
        switch (id) {
        case desk::TReaderOptionId::AnyLayout:
            line.AnyLayout = parser.isSet(option);
            break;
        case desk::TReaderOptionId::CopyOnRead:
            line.CopyOnRead = parser.isSet(option);
            break;
        case desk::TReaderOptionId::ReaderDevice:
            line.ReaderDevice = parser.value(option);
            break;
        case desk::TReaderOptionId::ListReaders:
            break; // the decoder's (tolvik-decode --list-readers)
        case desk::TReaderOptionId::Type:
            if (parser.isSet(option)) {
                typeTemplate = parser.value(option).toStdU16String();
            }
            break;
        case desk::TReaderOptionId::TypeDelay:
            if (parser.isSet(option)) {
                typeDelay = parser.value(option).toStdU16String();
            }
            break;
        }
    }
    desk::TTypeOptionsParse type =
        desk::ParseTypeOptions(typeTemplate, typeDelay, !line.ReaderDevice.isEmpty());
    if (!type.Error.empty()) {
        std::fprintf(stderr, "tolvik-reader: %s\n", type.Error.c_str());
        std::exit(2);
    }
    line.Type = std::move(type.Options);
    return line;
}

} // namespace tolvik::app

namespace tolvik::app {

bool AsksForHelpOrVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

void ShowHelpOrVersion(int& argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(TOLVIK_PROGRAM_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVIK_VERSION));
    ParseReaderCommandLine(QCoreApplication::arguments());
    std::exit(0);
}

} // namespace tolvik::app
