#pragma once

#include "desk/ReaderDeviceId.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvik::windows {

// What tolvik-reader's options ask for.
struct TReaderCommandLine {
    bool AnyLayout = false;  // --any-layout
    bool CopyOnRead = false; // --copy-on-read
    bool Help = false;       // -h, --help, -?
    bool Version = false;    // -v, --version
    // --reader VVVV:PPPP (or --reader=VVVV:PPPP): the card reader's own keyboard.
    std::optional<desk::TReaderDeviceId> Reader;
    bool ListReaders = false; // --list-readers
    // What is wrong with an option's value (--reader without a VVVV:PPPP): a usage error.
    std::u16string Error;
};

// The options among the arguments (program name first); others are ignored, as the program
// has always ignored its arguments.
TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments);

// The process's own arguments, as the C runtime split them.
std::vector<std::u16string> ProcessArguments();

// The texts --help and --version show, in the words of the Linux program's.
std::u16string HelpText();
std::u16string VersionText();
// A usage error's text: what is wrong, then the help.
std::u16string UsageErrorText(const std::u16string& error);

} // namespace tolvik::windows
