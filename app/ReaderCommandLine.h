#pragma once

#include "desk/TypeOptions.h"

#include <QString>
#include <QStringList>

namespace tolvik::app {

// What tolvik-reader's own options ask for; Qt's options (-platform, -display, ...) are
// taken by the application object before.
struct TReaderCommandLine {
    bool AnyLayout = false;  // --any-layout
    bool CopyOnRead = false; // --copy-on-read
    QString ReaderDevice;    // --reader DEVICE; empty for none
    // --type TEMPLATE with --type-delay MS: typing each licence into the program in front.
    std::optional<desk::TTypeOptions> Type;
};

// Parses the arguments (program name first). --help and --version print and end the
// process. An option the program does not know is named on standard error and ignored, so
// that a launcher passing one still starts the program; a wrong --type or --type-delay is
// named there too and ends the process with status 2, since a window that would not type is
// no use to the desk that asked it to. Needs a QCoreApplication.
TReaderCommandLine ParseReaderCommandLine(const QStringList& arguments);

// Whether the arguments ask only for --help or --version, which must work without a display
// (the widget application cannot start there).
bool AsksForHelpOrVersion(int argc, const char* const* argv);

// Prints the help or the version and ends the process, on a QCoreApplication of its own.
[[noreturn]] void ShowHelpOrVersion(int& argc, char** argv);

} // namespace tolvik::app
