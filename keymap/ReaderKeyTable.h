#pragma once

#include "desk/ReaderKeys.h"
#include "keymap/ReaderKeyMap.h"

namespace tolvik::keymap {

// The reader's keys of the US layout by evdev code, as the front-desk layer takes them.
desk::TReaderKeyTable ReaderKeyTable(const ReaderKeyMap& readerKeys);

} // namespace tolvik::keymap
