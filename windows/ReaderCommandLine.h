#pragma once

#include "desk/ReaderDeviceId.h"
#include "desk/TypeOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvik::windows {

// What tolvik-reader's options ask for.
struct TReaderCommandLine {
    bool AnyLayout = false;  // --any-layout
    bool CopyOnRead = false; // --copy-on-read
    bool Help = false;       // -h, --help, -?, /?
    bool Version = false;    // -v, --version
    // --reader VVVV:PPPP (or --reader=VVVV:PPPP): the card reader's own keyboard.
    std::optional<desk::TReaderDeviceId> Reader;
    bool ListReaders = false; // --list-readers
    // --type TEMPLATE with --type-delay MS: typing each licence into the program in front.
    std::optional<desk::TTypeOptions> Type;
    // What is wrong with the options, in the words of the Linux program's ("Unknown option
    // 'bogus'."); empty when nothing is. The program then shows the usage and ends with 2.
    std::u16string Error;
};

// The options among the arguments (program name first), read as the Linux program reads its
// own: "--name", "--name=value", "-abc" for -a -b -c, "--" ends the options; an argument
// that is no option is ignored. An option the program does not know, a value given to an
// option that takes none, and a --reader that is no id or is given twice
// (desk::FindReaderDeviceArgument, as on Linux) are errors.
TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments);

// The process's own arguments, as the C runtime split them.
std::vector<std::u16string> ProcessArguments();

// The texts --help and --version show, in the words of the Linux program's. The help has no
// columns: a message box wraps long lines in a proportional font, so each option stands on a
// line of its own and its description on the next, one line each.
std::u16string HelpText();
std::u16string VersionText();

// What the message box of a wrong option says: the error, then the help.
std::u16string UsageErrorText(const std::u16string& error);

} // namespace tolvik::windows
