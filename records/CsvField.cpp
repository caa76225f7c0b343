#include "records/CsvField.h"

#include "cardreader/TextEncoding.h"
#include "records/SpreadsheetCell.h"

namespace tolvik {

namespace {

bool NeedsQuotes(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            return true;
        }
    }
    return false;
}

// Appends text in UTF-8, each double quote doubled when quoted.
void AppendCsvUtf8(std::string& out, std::u16string_view text, bool quoted) {
    if (!quoted) {
        AppendUtf8(out, text);
        return;
    }
    for (std::size_t quote; (quote = text.find(u'"')) != std::u16string_view::npos;) {
        AppendUtf8(out, text.substr(0, quote));
        out += "\"\"";
        text.remove_prefix(quote + 1);
    }
    AppendUtf8(out, text);
}

} // namespace

CsvFieldWriter::CsvFieldWriter(ControlForm form) : FForm(form) {}

void CsvFieldWriter::Append(std::string& out, std::u16string_view text) {
    // Guarded on the text as decoded, so that a terminal and a file mark the same cells.
    if (FormulaGuarded(text)) {
        FGuarded.clear();
        AppendFormulaGuarded(FGuarded, text);
        text = FGuarded;
    }
    if (FForm == ControlForm::Visible && HasControlCharacters(text)) {
        FVisible.clear();
        AppendVisibleControls(FVisible, text);
        text = FVisible;
    }
    const bool quoted = NeedsQuotes(text);
    if (quoted) {
        out += '"';
    }
    AppendCsvUtf8(out, text, quoted);
    if (quoted) {
        out += '"';
    }
}

} // namespace tolvik
