/*
 * Checks the UTF-16 to UTF-8 conversion, the lone-surrogate test and the two message forms of
 * EConvertError. ToUtf8 is checked over a parameterised table of texts, and AppendUtf8 is checked
 * on its own to show it adds to an existing string. Broken surrogates in the table come out as the
 * three-byte replacement character.
 */
#include "cardreader/TextEncoding.h"

#include "cardreader/ConvertError.h"

#include <gtest/gtest.h>
#include <utility>

using namespace tolvik;

namespace {

struct Utf8Case {
    std::u16string Input;
    std::string Expected;
};

// Prints only the input, so a failing case is named by the text it converts.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << testing::PrintToString(c.Input);
}

class Utf8Encoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Encoding, EncodesEveryCodeUnit) {
    EXPECT_EQ(ToUtf8(GetParam().Input), GetParam().Expected);
}

// Covers one-, two-, three- and four-byte encodings. A lone high or low surrogate becomes EF BF BD
// (U+FFFD). In the high, high, low case only the first high is replaced and the following pair
// still encodes as one character. The last case gives explicit lengths so the embedded null is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Encoding,
    testing::Values(Utf8Case{u"", ""}, Utf8Case{u"ABC ?", "ABC ?"}, Utf8Case{u"\u00E9", "\xC3\xA9"},
                    Utf8Case{u"ชาย", "\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2"},
                    Utf8Case{u"\U0001F600", "\xF0\x9F\x98\x80"},
                    Utf8Case{std::u16string(1, char16_t{0xD800}), "\xEF\xBF\xBD"},
                    Utf8Case{std::u16string(1, char16_t{0xDC00}) + u"A", "\xEF\xBF\xBD"
                                                                         "A"},
                    Utf8Case{std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}},
                             "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
                    Utf8Case{std::u16string(u"a\0b", 3), std::string("a\0b", 3)}));

TEST(Utf8Encoding, AppendsAfterWhatIsThere) {
    std::string out = "kept ";
    AppendUtf8(out, u"\u00E9\U0001F600");
    EXPECT_EQ(out, "kept \xC3\xA9\xF0\x9F\x98\x80");
}

// Low before high counts as lone, as does either half doubled. An existing U+FFFD is not a
// surrogate.
TEST(HasLoneSurrogate, OnlyHalvesWithoutTheirOtherHalf) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    const std::pair<std::u16string, bool> cases[] = {
        {u"", false},
        {u"ABC \uFFFD", false},
        {std::u16string{high, low}, false},
        {std::u16string{u'A', high, low, high, low, u'B'}, false},
        {std::u16string{high}, true},
        {std::u16string{low}, true},
        {std::u16string{u'A', high}, true},
        {std::u16string{low, high}, true},
        {std::u16string{high, high, low}, true},
        {std::u16string{high, low, low}, true},
    };
    for (const auto& [text, lone] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(HasLoneSurrogate(text), lone);
    }
}

// The message is kept as given in UTF-16, and what() returns its UTF-8 form, where ก becomes E0 B8
// 81.
TEST(EConvertError, HoldsTheMessageInBothForms) {
    const EConvertError error(u"'ก' is not a valid integer value");
    EXPECT_EQ(error.Message(), u"'ก' is not a valid integer value");
    EXPECT_STREQ(error.what(), "'\xE0\xB8\x81' is not a valid integer value");
}

} // namespace
