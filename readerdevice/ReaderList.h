#pragma once

#include "readerdevice/InputDevices.h"

#include <string>
#include <vector>

namespace tolvik::readerdevice {

// One line per keyboard-like device, fields separated by a Tab: its event node, vvvv:pppp,
// its by-id link or "-", "readable" or "no access", its name.
std::string FormatReaderList(const std::vector<InputDevice>& devices);

} // namespace tolvik::readerdevice
