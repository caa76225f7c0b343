#include "records/SpreadsheetCell.h"

namespace tolvik {

namespace {

// What a spreadsheet reads as the start of a formula.
bool StartsFormula(char16_t c) {
    switch (c) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

// What a spreadsheet's import may split a cell's text after: a field separator (comma,
// semicolon, Tab) or a line end.
bool EndsPart(char16_t c) {
    return c == u',' || c == u';' || c == u'\t' || c == u'\r' || c == u'\n';
}

// What an import skips before it looks at a cell's first character: the spaces it trims and
// the double quote that opens a quoted cell.
bool SkippedBefore(char16_t c) {
    return c == u' ' || c == u'"';
}

} // namespace

bool FormulaGuardBefore(std::u16string_view cell, std::size_t at) {
    if (!StartsFormula(cell[at])) {
        return false;
    }
    while (at > 0 && SkippedBefore(cell[at - 1])) {
        --at;
    }
    return at == 0 || EndsPart(cell[at - 1]);
}

bool FormulaGuarded(std::u16string_view cell) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (FormulaGuardBefore(cell, i)) {
            return true;
        }
    }
    return false;
}

void AppendFormulaGuarded(std::u16string& out, std::u16string_view cell) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (FormulaGuardBefore(cell, i)) {
            out += FormulaGuard;
        }
        out += cell[i];
    }
}

} // namespace tolvik
