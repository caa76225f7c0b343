#pragma once

namespace tolvik {

// Takes the place of a closed standard input, output or error (a program started with
// "<&-" or ">&-") before anything else is opened: the first file opened would otherwise get
// that number, and the program would read its input from it or write its output into it.
// The place is held by /dev/null opened the other way (standard input for writing, the
// others for reading), so that using it fails as the closed descriptor would: EBADF, "Bad
// file descriptor".
void HoldClosedStandardDescriptors();

} // namespace tolvik
