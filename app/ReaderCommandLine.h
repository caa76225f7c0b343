#pragma once

#include <QString>
#include <QStringList>

namespace tolvik::app {

// What tolvik-reader's own options ask for; Qt's options (-platform, -display, ...) are
// taken by the application object before.
struct TReaderCommandLine {
    bool AnyLayout = false;  // --any-layout
    bool CopyOnRead = false; // --copy-on-read
    QString ReaderDevice;    // --reader DEVICE; empty for none
};

// Parses the arguments (program name first). --help and --version print and end the
// process. An option the program does not know is named on standard error and ignored, as
// the program has always ignored its arguments. Needs a QCoreApplication.
TReaderCommandLine ParseReaderCommandLine(const QStringList& arguments);

// Whether the arguments ask only for --help or --version, which must work without a display
// (the widget application cannot start there).
bool AsksForHelpOrVersion(int argc, const char* const* argv);

// Prints the help or the version and ends the process, on a QCoreApplication of its own.
[[noreturn]] void ShowHelpOrVersion(int& argc, char** argv);

} // namespace tolvik::app
