#pragma once

#include <string_view>

namespace tolvik {

// A spreadsheet takes a cell whose text begins with "=", "+", "-" or "@" for a formula, and
// some skip a leading Tab or CR before they look; a formula can fetch a link, read other
// cells or start a program. A card's texts are never to become one, wherever they go to a
// spreadsheet (the decoder's CSV, the copied row and its HTML table): such a cell is written
// after an apostrophe, which marks it as text, and its own text follows unchanged. Genuine
// licences start no text so, so their cells are written as they are.

// What goes before the text of a cell that FormulaGuarded names.
inline constexpr char16_t FormulaGuard = u'\'';

// Whether a cell of this text (as it stands whole in the cell, after the name's parts are
// joined and trimmed) needs FormulaGuard before it.
bool FormulaGuarded(std::u16string_view cell);

} // namespace tolvik
