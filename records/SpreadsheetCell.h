#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvik {

// A spreadsheet takes a cell whose text begins with "=", "+", "-" or "@" for a formula, and
// some skip a leading Tab or CR before they look; a formula can fetch a link, read other
// cells or start a program. A card's texts are never to become one, wherever they go to a
// spreadsheet (the decoder's CSV, the copied row and its HTML table), whatever the
// spreadsheet splits the text on: an import with ";" or Tab as its separator (Excel in many
// European locales, LibreOffice Calc's Text Import) splits inside a CSV field too, where the
// field's quotes no longer hold, a line end inside a field then starts a new row, and the
// import may trim the spaces before a cell's text and skip the double quote that opens it.
// So each part of a text that can begin a cell, the text itself and what follows each
// ",", ";", Tab, CR or LF in it, is looked at past its spaces and double quotes: where one
// of the six characters comes next, an apostrophe goes right before it, which marks the
// cell as text, and the text follows unchanged. Genuine licences start no part so (a
// hyphen or an apostrophe inside a name follows a letter), so their cells are written as
// they are.

// What goes before a character that FormulaGuardBefore names.
inline constexpr char16_t FormulaGuard = u'\'';

// Whether FormulaGuard goes right before cell[at] (at < cell.size()). The cell's text as it
// stands whole in the cell, after the name's parts are joined and trimmed.
bool FormulaGuardBefore(std::u16string_view cell, std::size_t at);

// Whether the cell needs FormulaGuard anywhere.
bool FormulaGuarded(std::u16string_view cell);

// Appends the cell's text to out with FormulaGuard before each character that
// FormulaGuardBefore names.
void AppendFormulaGuarded(std::u16string& out, std::u16string_view cell);

} // namespace tolvik
