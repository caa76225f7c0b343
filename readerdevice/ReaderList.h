#pragma once

#include "readerdevice/InputDevices.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvik::readerdevice {

// How the list shows what a device calls itself (its name, and its by-id link, which udev
// makes from the device's own words), which may hold any byte but a line end.
enum class ReaderListForm {
    // For a person at a terminal: control characters as the decoder's summaries show them
    // (^[, M-^[; records/VisibleControls.h), bytes that are no UTF-8 as U+FFFD.
    Terminal,
    // For a script reading a file or a pipe: every control character (U+0000 to U+001F), DEL,
    // C1 character (U+0080 to U+009F), byte that is no UTF-8, and the backslash itself, as
    // \xHH with two lower-case hexadecimal digits, a byte each (U+009B is \xc2\x9b, "\" is
    // \x5c). So no field holds a Tab or a line end, nothing acts on a terminal, and replacing
    // each \xHH by its byte gives the device's bytes back. Other characters, Thai or
    // accented, are written as they are.
    Script,
};

// One line per keyboard-like device, fields separated by a Tab: its event node, vvvv:pppp,
// its by-id link or "-", "readable" or "no access", its name.
std::string FormatReaderList(const std::vector<InputDevice>& devices, ReaderListForm form);

// A name or a link in the script form.
std::string EscapedForScript(std::string_view text);

} // namespace tolvik::readerdevice
