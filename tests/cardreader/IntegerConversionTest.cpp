/*
 * Checks that TryStrToInt and StrToInt agree on which UTF-16 texts are 32-bit integers. One table
 * pairs texts with their values, covering leading spaces, signs and the hexadecimal prefixes $, x
 * and 0x. A second table lists texts that must give std::nullopt from TryStrToInt and an
 * EConvertError from StrToInt that quotes the text. A last test requires the narrow what() to
 * carry non-ASCII text as UTF-8.
 */
#include "cardreader/IntegerConversion.h"

#include "cardreader/ConvertError.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tolvik;

namespace {

struct IntegerCase {
    std::u16string Text;
    std::int32_t Value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Text);
}

class IntegerTextConverts : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextConverts, ToItsValue) {
    EXPECT_EQ(TryStrToInt(GetParam().Text), GetParam().Value);
    // Both functions must give the same value for every valid text.
    EXPECT_EQ(StrToInt(GetParam().Text), GetParam().Value);
}

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// Hexadecimal reads as the 32 bits of an unsigned number: $FFFFFFFF is -1 and $80000000 is Min32,
// and -$FFFFFFFF negates -1 to 1. Leading zeros never count toward overflow, as
// 00000000002147483647 shows. Spaces are accepted only before the sign or prefix.
INSTANTIATE_TEST_SUITE_P(
    Valid, IntegerTextConverts,
    testing::Values(IntegerCase{u"0", 0}, IntegerCase{u"1987", 1987}, IntegerCase{u"0515", 515},
                    IntegerCase{u"   42", 42}, IntegerCase{u"+7", 7}, IntegerCase{u"-7", -7},
                    IntegerCase{u"  -15", -15}, IntegerCase{u"2147483647", Max32},
                    IntegerCase{u"-2147483648", Min32}, IntegerCase{u"00000000002147483647", Max32},
                    IntegerCase{u"$7C3", 0x7C3}, IntegerCase{u"$7c3", 0x7C3},
                    IntegerCase{u"x1F", 31}, IntegerCase{u"X1f", 31}, IntegerCase{u"0x10", 16},
                    IntegerCase{u"0X10", 16}, IntegerCase{u"-$10", -16}, IntegerCase{u"+0x10", 16},
                    IntegerCase{u"$FFFFFFFF", -1}, IntegerCase{u"$80000000", Min32},
                    IntegerCase{u"-$FFFFFFFF", 1}, IntegerCase{u"$000000041", 0x41},
                    IntegerCase{u" $A", 10}));

class IntegerTextFails : public testing::TestWithParam<std::u16string> {};

TEST_P(IntegerTextFails, WithTheConversionError) {
    const std::u16string& text = GetParam();
    EXPECT_EQ(TryStrToInt(text), std::nullopt);
    try {
        StrToInt(text);
        FAIL() << "no EConvertError";
    } catch (const EConvertError& error) {
        // The message quotes the text exactly as given, even when it is empty.
        EXPECT_EQ(error.Message(), u"'" + text + u"' is not a valid integer value");
    }
}

// These texts fail: trailing spaces, tabs, a space after the sign, doubled signs, values one past
// either 32-bit limit, nine hexadecimal digits of value, a sign after a prefix and Thai digits.
// The string with an explicit length of 2 keeps its NUL character, which a plain literal would end
// at.
INSTANTIATE_TEST_SUITE_P(Invalid, IntegerTextFails,
                         testing::Values(u"", u" ", u"   ", u"+", u"-", u"$", u"x", u"0x", u"-0x",
                                         u"\t1", u"1 ", u"- 1", u"+-1", u"--1", u"1a", u"12.5",
                                         u"2147483648", u"-2147483649", u"99999999999999999999",
                                         u"$100000000", u"$G", u"0x-1", u"$-1", u"1\u0E51",
                                         u"\u0E51", std::u16string(u"1\0", 2), u"XX", u"1987-"));

TEST(StrToInt, MessageCarriesNonAsciiTextInUtf8) {
    try {
        StrToInt(u"ก");
        FAIL() << "no EConvertError";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'ก' is not a valid integer value");
    }
}

} // namespace
