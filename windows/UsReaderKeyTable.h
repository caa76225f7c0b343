#pragma once

#include "desk/ReaderKeys.h"

namespace tolvik::windows {

// The characters of the US layout by evdev code (= scan-code-set-1 make code for the main
// keys), and its Shift keys: what a card reader means by its keys. Windows has no
// libxkbcommon: the table is generated from the key-map library on Linux
// (keymap/generator/) and checked in.
const desk::TReaderKeyTable& UsReaderKeyTable();

} // namespace tolvik::windows
