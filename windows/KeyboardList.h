#pragma once

#include "windows/RawInputApi.h"

#include <string>

namespace tolvik::windows {

// --list-readers: the keyboards Raw Input sees, one a line, each as its VVVV:PPPP (what
// --reader takes; "----:----" for one whose path names no USB vendor and product) and its
// device path, so that a desk can find its reader among them.
std::u16string KeyboardListText(const TRawInputApi& api);

} // namespace tolvik::windows
