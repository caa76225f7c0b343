#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// Card texts written to a terminal show their control characters instead of handing them to
// the terminal, which would act on them (ESC ] retitles the window, ESC [ 2 J clears it), as
// ls and cat -v do: C0 characters and DEL in caret notation (U+001B as "^[", U+0000 as "^@",
// U+007F as "^?"), C1 characters U+0080 to U+009F as "M-" and the caret form of the C0
// character 0x80 below (U+009B, a one-character CSI, as "M-^["), as cat -v shows the bytes
// 0x80 to 0x9F. Nothing else changes.

// How a text's control characters are written: as decoded (to a file or a pipe, where the
// bytes must stay the card's), or visible (to a terminal).
enum class ControlForm { AsDecoded, Visible };

// Whether text holds a character that AppendVisibleControls changes.
bool HasControlCharacters(std::u16string_view text);

// Appends text to out with its control characters in the visible form above.
void AppendVisibleControls(std::u16string& out, std::u16string_view text);

// A UTF-8 text from outside (a message's file name, a device's name) in the visible form,
// in UTF-8; bytes that are no UTF-8 become U+FFFD, as the decoder reads its input.
std::string VisibleControlsUtf8(std::string_view utf8);

} // namespace tolvik
