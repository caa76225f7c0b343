#pragma once

#include "desk/TypeOptions.h"
#include "readerdevice/ReaderDeviceName.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tolvik::app {

// What tolvik-reader's own options ask for; Qt's options (-platform, -display, ...) are
// taken by the application object before.
struct TReaderCommandLine {
    bool AnyLayout = false;                                     // --any-layout
    bool CopyOnRead = false;                                    // --copy-on-read
    std::optional<readerdevice::ReaderDeviceName> ReaderDevice; // --reader DEVICE
    // --type TEMPLATE with --type-delay MS: typing each licence into the program in front.
    std::optional<desk::TTypeOptions> Type;
};

// Parses the arguments (program name first). --help and --version print and end the
// process. A wrong --reader (no value, no device, given twice), --type or --type-delay is named
// on standard error with the usage and ends the process with 2, as the Windows program does, rather
// than run without the reader asked for. Any other option the program does not know is named on
// standard error and ignored, so that a launcher passing one still starts the program. Needs
// a QCoreApplication.
TReaderCommandLine ParseReaderCommandLine(const QStringList& arguments);

// Whether the arguments end the program before its window: they ask for --help or
// --version, or hold a wrong --reader, --type or --type-delay. That must work without a display
// (the widget application cannot start there).
bool EndsAtTheCommandLine(int argc, const char* const* argv);

// Prints the help, the version or what is wrong with the options, and ends the process, on a
// QCoreApplication of its own.
[[noreturn]] void EndAtTheCommandLine(int& argc, char** argv);

} // namespace tolvik::app
