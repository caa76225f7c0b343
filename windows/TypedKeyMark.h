#pragma once

#include <windows.h>

namespace tolvik::windows {

// The mark every key that --type sends carries (SendInput's dwExtraInfo). Raw Input hands it
// on (RAWKEYBOARD::ExtraInformation, 32 bits): under Wine such keys come from the one keyboard
// the reader's keys come from too, and only the mark tells them apart. Every tolvik-reader.exe
// uses the same one, so that none reads or keeps out another's typing.
inline constexpr ULONG TypedKeyMark = 0x544c564b; // "TLVK"

} // namespace tolvik::windows
