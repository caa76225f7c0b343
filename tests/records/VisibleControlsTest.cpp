/*
 * Tests that AppendVisibleControls appends text with each C0 control, DEL and C1 control in caret
 * form and leaves every other character as it is. A C1 control is written as "M-" plus the caret
 * form of its code minus 0x80, so 0x9b is written as "M-^[".
 */
#include "records/VisibleControls.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using tolvik::AppendVisibleControls;
using tolvik::HasControlCharacters;

TEST(VisibleControls, ShowsC0DelAndC1AsCatDashV) {
    struct Case {
        std::u16string text;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"", u""},
        {u"MR. JOHN DOE", u"MR. JOHN DOE"},
        {u"\x1b]0;OWNED\x07\x1b[2J", u"^[]0;OWNED^G^[[2J"},
        {std::u16string(1, u'\0') + u"\x01\x1f", u"^@^A^_"},
        {u"a\tb\nc\rd", u"a^Ib^Jc^Md"},
        {u"\x7f", u"^?"},
        {u"\x80\x9b\x9f", u"M-^@M-^[M-^_"},
        // Just outside: space, tilde, no-break space, Thai, U+FFFD.
        {u" ~\xa0ชาย\xfffd", u" ~\xa0ชาย\xfffd"},
        // Appended after what out holds already.
        {u"^[", u"^["},
    };
    for (const Case& c : cases) {
        std::u16string out = u">";
        AppendVisibleControls(out, c.text);
        EXPECT_EQ(out, u">" + c.shown);
        // HasControlCharacters must agree with whether anything was rewritten. "^[" is already
        // plain caret text and is not rewritten, so it counts as having no control character.
        EXPECT_EQ(HasControlCharacters(c.text), c.text != c.shown);
    }
}

} // namespace
