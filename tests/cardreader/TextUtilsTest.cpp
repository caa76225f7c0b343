/*
 * Checks the text helpers that handle track text: ASCII-only upper-casing, trimming of control
 * codes and spaces, case-blind removal of a pattern, and the single-code-unit case folding that
 * the removal relies on. Each helper has a table of cases run through a value-parameterised suite,
 * and each case type has its own PrintTo so a failure names its input. The final test sweeps every
 * 16-bit code unit to guard the exact matching of ASCII non-letters in removal.
 */
#include "cardreader/TextUtils.h"

#include <gtest/gtest.h>

using namespace tolvik;

namespace {

// Shared by the upper-casing and trimming suites: the input text and the expected result.
struct TextCase {
    std::u16string Input;
    std::u16string Expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Input);
}

class UpperCasing : public testing::TestWithParam<TextCase> {};

// The copying form and the in-place form must agree on every case.
TEST_P(UpperCasing, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(UpperCase(GetParam().Input), GetParam().Expected);
    std::u16string text = GetParam().Input;
    UpperCaseInPlace(text);
    EXPECT_EQ(text, GetParam().Expected);
}

// Only a to z change. The neighbours '`' and '{' stay as they are, and so do accented, Latin-1 and
// Thai letters, unlike FoldCase below.
INSTANTIATE_TEST_SUITE_P(Texts, UpperCasing,
                         testing::Values(TextCase{u"", u""}, TextCase{u"abcxyz", u"ABCXYZ"},
                                         TextCase{u"%^doe$john$mr.^^?", u"%^DOE$JOHN$MR.^^?"},
                                         TextCase{u"az{`@[", u"AZ{`@["},
                                         TextCase{u"éñß ÿ", u"éñß ÿ"}, TextCase{u"ชาย a", u"ชาย A"},
                                         TextCase{u"ABC 123", u"ABC 123"}));

class Trimming : public testing::TestWithParam<TextCase> {};

// Trim and TrimView must give the same text.
TEST_P(Trimming, RemovesCodesUpTo32AtBothEnds) {
    EXPECT_EQ(Trim(GetParam().Input), GetParam().Expected);
    EXPECT_EQ(TrimView(GetParam().Input), GetParam().Expected);
}

// Codes 0 to 32 are removed from both ends, embedded nulls included, while inner spaces stay. The
// last case is two exclamation marks: 0x21 lies just past the range and is kept.
INSTANTIATE_TEST_SUITE_P(Texts, Trimming,
                         testing::Values(TextCase{u"", u""}, TextCase{u"   ", u""},
                                         TextCase{u" A ", u"A"},
                                         TextCase{u"\t\r\n A B \x1F", u"A B"},
                                         TextCase{std::u16string(u"\0X\0", 3), u"X"},
                                         // Code 127 and the no-break space are not blanks.
                                         TextCase{u"\x7F"
                                                  u"A\u00A0",
                                                  u"\x7F"
                                                  u"A\u00A0"},
                                         TextCase{u"\x21!", u"!!"}));

struct RemovalCase {
    std::u16string Text;
    std::u16string Pattern;
    std::u16string Expected;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Text) << " less " << testing::PrintToString(c.Pattern);
}

class TextRemoval : public testing::TestWithParam<RemovalCase> {};

// RemoveTextInPlace edits the string it is given. An empty pattern leaves it unchanged, and a
// pattern longer than the text never matches.
TEST_P(TextRemoval, CutsEveryMatchInOneScan) {
    std::u16string text = GetParam().Text;
    RemoveTextInPlace(text, GetParam().Pattern);
    EXPECT_EQ(text, GetParam().Expected);
}

// With "^^^^^" less "^^", matches at 0 and 2 are cut and one caret is left. With "AABB" less "AB",
// the cut at 1 leaves "AB", which is not searched again.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRemoval,
    testing::Values(RemovalCase{u"", u"^", u""}, RemovalCase{u"ABC", u"", u"ABC"},
                    RemovalCase{u"^DOE$JOHN$MR.^^", u"^", u"DOE$JOHN$MR."},
                    // Two carets from a run of five: matches never overlap and what a cut
                    // brings together is not examined again.
                    RemovalCase{u"^^^^^", u"^^", u"^"}, RemovalCase{u"AABB", u"AB", u"AB"},
                    RemovalCase{u"%A%B%", u"%", u"AB"}, RemovalCase{u"A", u"AB", u"A"},
                    RemovalCase{u"ABAB", u"ABAB", u""}, RemovalCase{u"ABA", u"ABAB", u"ABA"},
                    // Case-blind matching; what remains keeps its own case.
                    RemovalCase{u"12X34x56", u"x", u"123456"}, RemovalCase{u"aXbxc", u"X", u"abc"},
                    RemovalCase{u"MixED mixed", u"MIXED", u" "},
                    RemovalCase{u"CAFÉ café", u"é", u"CAF caf"}, RemovalCase{u"ÀÉÎ", u"àéî", u""},
                    RemovalCase{u"Ωω", u"ω", u""}, RemovalCase{u"a\u0E01b", u"\u0E01", u"ab"},
                    RemovalCase{u"E\u00C9", u"\u00E9", u"E"},
                    RemovalCase{u"MI\u017FS", u"s", u"MI"},
                    RemovalCase{u"\u03C3\u03C2\u03A3x", u"\u03A3", u"x"}));

struct FoldingCase {
    char16_t Input;
    char16_t Expected;
};

// Prints the code unit in hex, since a lone char16_t does not print readably.
void PrintTo(const FoldingCase& c, std::ostream* os) {
    *os << "U+" << std::hex << static_cast<unsigned>(c.Input);
}

class CaseFolding : public testing::TestWithParam<FoldingCase> {};

// Unlike UpperCase, FoldCase reaches beyond ASCII. Letters without a case, such as Thai ก, and
// surrogate halves come back unchanged.
TEST_P(CaseFolding, GivesTheUpperCaseForm) {
    EXPECT_EQ(FoldCase(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Letters, CaseFolding,
                         testing::Values(FoldingCase{u'a', u'A'}, FoldingCase{u'Z', u'Z'},
                                         FoldingCase{u'1', u'1'}, FoldingCase{u'é', u'É'},
                                         FoldingCase{u'ÿ', u'Ÿ'}, FoldingCase{u'ω', u'Ω'},
                                         FoldingCase{u'я', u'Я'}, FoldingCase{u'ก', u'ก'},
                                         FoldingCase{char16_t{0xD800}, char16_t{0xD800}}));

// Forms of the C.UTF-8 locale that Wine's own tables lack: every platform folds them alike.
INSTANTIATE_TEST_SUITE_P(
    LocaleForms, CaseFolding,
    testing::Values(FoldingCase{u'\u00B5', u'\u039C'}, FoldingCase{u'\u0131', u'I'},
                    FoldingCase{u'\u017F', u'S'}, FoldingCase{u'\u01C5', u'\u01C4'},
                    FoldingCase{u'\u03C2', u'\u03A3'}, FoldingCase{u'\u03D0', u'\u0392'},
                    FoldingCase{u'\u1C80', u'\u0412'}, FoldingCase{u'\u1C88', u'\uA64A'},
                    FoldingCase{u'\u1E9B', u'\u1E60'}, FoldingCase{u'\u1FBE', u'\u0399'}));

} // namespace

namespace {

// Text removal matches ASCII characters other than letters exactly: that holds only while no
// other code unit has one of them as its upper-case form.
TEST(CaseFolding, NothingElseFoldsToAnAsciiNonLetter) {
    // The counter is char32_t so that c < 0x10000 can become false. A char16_t counter would wrap
    // to zero and loop forever.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char16_t folded = FoldCase(static_cast<char16_t>(c));
        const bool asciiNonLetter = folded < 0x80 && !(folded >= u'A' && folded <= u'Z');
        // A code unit that folds to itself is allowed. Only a different code unit landing on an
        // ASCII non-letter would make removal match it case-blindly.
        if (asciiNonLetter && folded != c) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " folds to "
                          << static_cast<unsigned>(folded);
        }
    }
}

} // namespace
