#pragma once

#include <string>
#include <windows.h>

namespace tolvik::windows {

// The clipboard formats a copied licence is put in besides CF_UNICODETEXT, registered by
// these names, as spreadsheets and browsers look for them.
inline constexpr wchar_t HtmlClipboardFormat[] = L"HTML Format";
inline constexpr wchar_t JsonClipboardFormat[] = L"application/json";

// Puts a copied licence on the clipboard in its three forms at once, in place of what it held:
// the text row (CF_UNICODETEXT) and the HTML table with the clipboard's own header ("HTML
// Format", UTF-8), each ended by a NUL, and the licence's JSON object ("application/json",
// UTF-8) as its bytes alone: a NUL is no part of a JSON text, and Wine hands the whole block
// on to X clients, whose JSON parsers would refuse it. False when the clipboard could not be had
// (another program holding it open): it then keeps what it held.
bool PutLicenseOnClipboard(HWND owner, const std::u16string& text, const std::string& html,
                           const std::string& json);

} // namespace tolvik::windows
