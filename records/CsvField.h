#pragma once

#include "records/VisibleControls.h"

#include <string>
#include <string_view>

namespace tolvik {

// Writes fields of CSV (RFC 4180) in UTF-8 for every CSV the program writes: a field is
// quoted when it holds a comma, a double quote, CR or LF, its double quotes doubled. Where a
// part of a field could start a formula in a spreadsheet that splits on ",", ";" or Tab (the
// field's start, or what follows such a separator or a line end in it), an apostrophe goes
// before it (see FormulaGuardBefore), inside the quotes where the field is quoted. Any other
// field is written as it is. Half of a
// surrogate pair, which UTF-8 cannot hold, becomes U+FFFD. In the visible form (for a
// terminal) control characters are shown as VisibleControls shows them, so that CR and LF no
// longer need quotes.
class CsvFieldWriter {
public:
    explicit CsvFieldWriter(ControlForm form = ControlForm::AsDecoded);

    void Append(std::string& out, std::u16string_view text);

private:
    ControlForm FForm;
    std::u16string FGuarded; // a field with its formula guards, its storage kept
    std::u16string FVisible; // a field in the visible form, its storage kept
};

} // namespace tolvik
