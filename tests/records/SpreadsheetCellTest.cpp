#include "records/SpreadsheetCell.h"

#include "cardreader/TextEncoding.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

using tolvik::AppendFormulaGuarded;
using tolvik::FormulaGuarded;

struct GuardCase {
    std::u16string text;
    std::u16string guarded; // the cell's text as it is written, after its guards
};

std::string Shown(std::u16string_view text) {
    return testing::PrintToString(tolvik::ToUtf8(text));
}

void ExpectGuarded(std::initializer_list<GuardCase> cases) {
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        std::u16string out = u"kept";
        AppendFormulaGuarded(out, c.text);
        EXPECT_EQ(out, u"kept" + c.guarded) << Shown(out);
        EXPECT_EQ(FormulaGuarded(c.text), c.guarded != c.text);
    }
}

// Where an import may begin a cell: at the text's start and after each field separator
// ("," ";" Tab) and line end in it, past the spaces a "trim spaces" import drops and the
// double quote that opens a quoted cell. The apostrophe goes right before the character a
// spreadsheet would start a formula with; the text is otherwise unchanged.
TEST(SpreadsheetCell, AnApostropheBeforeEachPartThatWouldStartAFormula) {
    ExpectGuarded({
        // The text's start.
        {u"=1+2 JOHN DOE", u"'=1+2 JOHN DOE"},
        {u"+1 JOHN DOE", u"'+1 JOHN DOE"},
        {u"-2+3 JOHN DOE", u"'-2+3 JOHN DOE"},
        {u"@SUM(1) JOHN DOE", u"'@SUM(1) JOHN DOE"},
        {u"=", u"'="},
        {u"  =1+2", u"  '=1+2"},
        {u"\"=1+2\"", u"\"'=1+2\""},
        {u" \" -1\"", u" \" '-1\""},
        // A Tab or CR starts a formula for some spreadsheets and ends a part for others.
        {u"\t=1+2", u"'\t'=1+2"},
        {u"\r=1+2", u"'\r'=1+2"},
        {u"\t", u"'\t"},
        {u"\n=1+2", u"\n'=1+2"},
        // After ",".
        {u",=1 JOHN DOE", u",'=1 JOHN DOE"},
        {u"MR. JOHN DOE, =1", u"MR. JOHN DOE, '=1"},
        {u"DOE,   +1", u"DOE,   '+1"},
        {u"DOE,\"@SUM(1)\"", u"DOE,\"'@SUM(1)\""},
        // After ";".
        {u";=1 JOHN DOE", u";'=1 JOHN DOE"},
        {u"DOE; -1+2", u"DOE; '-1+2"},
        {u"DOE; \" =1\"", u"DOE; \" '=1\""},
        // After Tab, which a Tab right after a separator both starts and ends.
        {u"DOE\t=1", u"DOE\t'=1"},
        {u"DOE\t  @1", u"DOE\t  '@1"},
        {u"DOE;\t=1", u"DOE;'\t'=1"},
        // After a line end.
        {u"DOE\n=1", u"DOE\n'=1"},
        {u"DOE\r\n+1", u"DOE\r\n'+1"},
        {u"DOE\r =1", u"DOE\r '=1"},
        // Every part of one text.
        {u"=1;=2,=3\t=4\n=5", u"'=1;'=2,'=3\t'=4\n'=5"},
        {u"=HYPERLINK(\"HTTP://X\",\"Y\");=1", u"'=HYPERLINK(\"HTTP://X\",\"Y\");'=1"},
    });
}

// A holder's ordinary name, a genuine licence's texts, and texts where no part begins with
// the six characters, are written as they are.
TEST(SpreadsheetCell, OrdinaryTextsStayAsTheyAre) {
    ExpectGuarded({
        {u"MR. JOHN DOE", u"MR. JOHN DOE"},
        {u"MRS. ANNE SMITH-JONES", u"MRS. ANNE SMITH-JONES"},
        {u"MR. SEAN O'BRIEN", u"MR. SEAN O'BRIEN"},
        {u"D'ARCY-O'NEIL", u"D'ARCY-O'NEIL"},
        {u"DOE, JR.", u"DOE, JR."},
        {u"JOHN \"JJ\" DOE", u"JOHN \"JJ\" DOE"},
        {u"นาย ใจดี มีสุข", u"นาย ใจดี มีสุข"},
        {u"ผู้ขับรถส่วนบุคคลชนิดที่ 1", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"},
        {u"1987-05-15", u"1987-05-15"},
        {u"expires_this_month", u"expires_this_month"},
        {u"", u""},
        // A character that starts no part: after a letter or a space alone.
        {u"JOHN =1+2", u"JOHN =1+2"},
        {u"JOHN -X", u"JOHN -X"},
        {u"A;B=1,C-2", u"A;B=1,C-2"},
        // Already text: the apostrophe comes first.
        {u"'=1+2", u"'=1+2"},
        {u"DOE;'=1", u"DOE;'=1"},
        // Separators alone.
        {u";", u";"},
        {u",, ;\"\"", u",, ;\"\""},
        {u"＝1+2", u"＝1+2"}, // the full-width equals sign
    });
}

} // namespace
