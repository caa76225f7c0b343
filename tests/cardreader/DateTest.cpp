/*
 * Checks the date helpers against fixed cases. One table of year-month-day triples goes through
 * IsValidDate and EncodeDate: valid triples must encode to the same TDate, and invalid ones must
 * throw EConvertError with one fixed message. A second test pins MissingDate to 31 December 1899
 * and to a default TDate. A formatting table requires FormatDate and AppendFormattedDate to give
 * day, month and a four-digit year joined by the given separator.
 */
#include "cardreader/Date.h"

#include "cardreader/ConvertError.h"
#include "tests/cardreader/TestSupport.h"

#include <gtest/gtest.h>

using namespace tolvik;

namespace {

// One row of the validity table. Valid is the answer IsValidDate must give, and it also picks
// which branch the test takes.
struct DateCase {
    int Year;
    int Month;
    int Day;
    bool Valid;
};

// gtest finds this overload by argument-dependent lookup, so a failing row is named as
// year-month-day instead of a dump of raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.Year << '-' << c.Month << '-' << c.Day;
}

class DateValidity : public testing::TestWithParam<DateCase> {};

TEST_P(DateValidity, FollowsTheGregorianRule) {
    const DateCase& c = GetParam();
    EXPECT_EQ(IsValidDate(c.Year, c.Month, c.Day), c.Valid);
    if (c.Valid) {
        // The extra parentheses keep the commas of the braced TDate from being read as separators
        // of the macro's arguments.
        EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), (TDate{c.Year, c.Month, c.Day}));
    } else {
        try {
            // FAIL is reached only if EncodeDate returns. An exception other than EConvertError is
            // not caught here, and gtest reports it as an error of the test.
            EncodeDate(c.Year, c.Month, c.Day);
            FAIL() << "no EConvertError";
        } catch (const EConvertError& error) {
            // The UTF-16 Message and the narrow what() must carry the same text.
            EXPECT_EQ(error.Message(), u"Invalid argument to date encode");
            EXPECT_STREQ(error.what(), "Invalid argument to date encode");
        }
    }
}

// The rows cover the year range 1 to 9999, the month bounds 1 to 12 and the day bounds for each
// kind of month. They also cover the leap rule: 1988, 2000, 2400 and 4 have 29 February; 1900 and
// 2100, divisible by 100 but not by 400, do not. 2530 is an ordinary valid year.
INSTANTIATE_TEST_SUITE_P(Dates, DateValidity,
                         testing::Values(DateCase{1987, 5, 15, true}, DateCase{1, 1, 1, true},
                                         DateCase{9999, 12, 31, true}, DateCase{1899, 12, 31, true},
                                         DateCase{2530, 5, 15, true}, DateCase{0, 5, 15, false},
                                         DateCase{10000, 1, 1, false}, DateCase{-1, 1, 1, false},
                                         DateCase{1987, 0, 1, false}, DateCase{1987, 13, 1, false},
                                         DateCase{1987, -1, 15, false}, DateCase{1987, 5, 0, false},
                                         DateCase{1987, 5, 32, false}, DateCase{1987, 4, 31, false},
                                         DateCase{1987, 4, 30, true}, DateCase{1987, 2, 29, false},
                                         DateCase{1988, 2, 29, true}, DateCase{2000, 2, 29, true},
                                         DateCase{1900, 2, 29, false}, DateCase{2100, 2, 29, false},
                                         DateCase{2400, 2, 29, true}, DateCase{4, 2, 29, true},
                                         DateCase{1987, 2, 30, false}, DateCase{1987, 12, 31, true},
                                         DateCase{1987, 11, 31, false}));

// A value-initialised TDate must equal MissingDate, so a date left at its default reads as
// missing.
TEST(Date, MissingDateIsTheLastDayOf1899) {
    EXPECT_EQ(MissingDate, (TDate{1899, 12, 31}));
    EXPECT_EQ(TDate{}, MissingDate);
}

struct FormatCase {
    TDate Date;
    std::u16string Separator;
    std::u16string Expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.Expected);
}

class DateFormatting : public testing::TestWithParam<FormatCase> {};

// The same table also checks AppendFormattedDate, which must add to the end of existing text
// rather than replace it.
TEST_P(DateFormatting, GivesDayMonthYearWithLeadingZeros) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatDate(c.Date, c.Separator), c.Expected);
    std::u16string out = u"DOB = ";
    AppendFormattedDate(out, c.Date, c.Separator);
    EXPECT_EQ(out, u"DOB = " + c.Expected);
}

// The year is padded to four digits (45 gives 0045) and the day and month to two. The separator
// may be empty or several characters long.
INSTANTIATE_TEST_SUITE_P(Dates, DateFormatting,
                         testing::Values(FormatCase{{1987, 5, 15}, u"/", u"15/05/1987"},
                                         FormatCase{{1987, 5, 15}, u"-", u"15-05-1987"},
                                         FormatCase{{1987, 5, 15}, u". ", u"15. 05. 1987"},
                                         FormatCase{{1987, 5, 15}, u"", u"15051987"},
                                         FormatCase{{1, 1, 1}, u"/", u"01/01/0001"},
                                         FormatCase{{45, 10, 9}, u".", u"09.10.0045"},
                                         FormatCase{{2530, 12, 31}, u"/", u"31/12/2530"},
                                         FormatCase{{1899, 12, 31}, u"/", u"31/12/1899"}));

} // namespace
