#pragma once

#include "desk/ReaderKeys.h"

namespace tolvik::readerdevice {

// The characters of the US layout by evdev code, and its Shift keys: what a card reader means
// by its keys. Generated at build time from the key-map library (keymap/generator/), so that
// reading a device needs no XKB data where it runs (a kiosk, the tests' guest).
const desk::TReaderKeyTable& UsReaderKeyTable();

} // namespace tolvik::readerdevice
