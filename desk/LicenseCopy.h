#pragma once

#include "desk/LicenseView.h"

#include <string>

namespace tolvik::desk {

// What Copy hands on to the desk's own records for the licence shown, besides its JSON: the
// eight box texts as one spreadsheet row, and the same row as an HTML table whose cells are
// marked as text, so that spreadsheets keep the numbers digit for digit (no 1.23457E+12, no
// leading zero dropped). Where a part of a text could start a formula in a spreadsheet that
// splits on ",", ";" or Tab (the text's start, or what follows such a separator or a line
// end in it), an apostrophe goes before it in both (see FormulaGuardBefore), which keeps it
// text in every program.
struct TLicenseCopy {
    // The box texts in the boxes' order, joined by Tab, one line without a line end. A Tab,
    // CR or LF inside a text becomes a space: a row is never split.
    std::u16string Text;
    // UTF-8: one table row; each cell marked as text for Excel (mso-number-format) and for
    // LibreOffice Calc (sdnum).
    std::string Html;
};

TLicenseCopy MakeLicenseCopy(const TLicenseView& view);

// What the status bar says after a copy.
std::u16string CopiedNote(const TLicenseView& view);

// HTML as the Windows clipboard's "HTML Format" carries it: a header with the byte offsets
// of the document and of the fragment (the table) within it.
std::string WindowsClipboardHtml(const std::string& html);

} // namespace tolvik::desk
