#include "records/SpreadsheetCell.h"

namespace tolvik {

bool FormulaGuarded(std::u16string_view cell) {
    if (cell.empty()) {
        return false;
    }
    switch (cell.front()) {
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

} // namespace tolvik
