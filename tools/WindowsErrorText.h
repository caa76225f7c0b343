#pragma once

#include <string>

namespace tolvik {

// The message of a Windows error code in the words the decoder uses on every system: those
// of the C library for the errors that have them ("No such file or directory", "No space
// left on device", "Broken pipe", ...), else the system's own.
std::string WindowsErrorText(unsigned long error);

} // namespace tolvik
