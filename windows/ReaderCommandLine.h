#pragma once

#include <string>
#include <vector>

namespace tolvik::windows {

// What tolvik-reader's options ask for.
struct TReaderCommandLine {
    bool AnyLayout = false;  // --any-layout
    bool CopyOnRead = false; // --copy-on-read
    bool Help = false;       // -h, --help, -?
    bool Version = false;    // -v, --version
};

// The options among the arguments (program name first); others are ignored, so that a
// shortcut passing one still starts the program.
TReaderCommandLine ParseReaderCommandLine(const std::vector<std::u16string>& arguments);

// The process's own arguments, as the C runtime split them.
std::vector<std::u16string> ProcessArguments();

// The texts --help and --version show, in the words of the Linux program's.
std::u16string HelpText();
std::u16string VersionText();

} // namespace tolvik::windows
