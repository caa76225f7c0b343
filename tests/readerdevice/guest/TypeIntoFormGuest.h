#pragma once

// What main() hands the test of --type in the guest with this machine's root
// (TypeIntoFormGuestTest.cpp): paths in the guest, empty unless run with --desktop.

#include <string>

namespace tolvik::readerdevice::guest {

extern std::string TypingReaderPath;  // tolvik-reader
extern std::string TypingFormPath;    // tolvik_typing_form
extern std::string TypingResultsPath; // a writable folder, shared with the host, for screenshots
extern std::string TypingSwipesPath;  // the sample swipe

} // namespace tolvik::readerdevice::guest
