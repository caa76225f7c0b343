// The register's small pure parts: masking, search patterns, times.
#include "register/IdMasking.h"
#include "register/RegisterTime.h"
#include "register/SearchPattern.h"

#include <gtest/gtest.h>

namespace tolvik::reg {
namespace {

// Exactly 13 ASCII digits keep the last four behind nine stars; anything else is one star per
// character, and a surrogate pair counts as one, so "12" plus an emoji gives three.
TEST(IdMasking, LastFourDigitsOfThirteenOtherwiseMaskedWhole) {
    const struct {
        std::u16string cid;
        std::string masked;
    } cases[] = {
        {u"1234567890121", "*********0121"},
        {u"0000000000000", "*********0000"},
        {u"123456789012", "************"},     // 12 digits
        {u"12345678901234", "**************"}, // 14 digits
        {u"123456789012X", "*************"},   // not all digits
        {u"๑๒๓๔๕๖๗๘๙๐๑๒๓", "*************"},   // Thai digits are not 0-9
        {u"12\U0001F600", "***"},              // a surrogate pair is one character
        {u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskedId(c.cid), c.masked);
    }
}

TEST(SearchPattern, TextMatchesItselfInLikeAndInTheIndex) {
    EXPECT_EQ(LikeContaining("Somchai"), "%Somchai%");
    EXPECT_EQ(LikeContaining("50%"), "%50\\%%");
    EXPECT_EQ(LikeContaining("a_b"), "%a\\_b%");
    EXPECT_EQ(LikeContaining("a\\b"), "%a\\\\b%");
    EXPECT_EQ(MatchPhrase("Somchai"), "\"Somchai\"");
    // Quoted as one phrase with inner quotes doubled, so OR and * are text, not index operators.
    EXPECT_EQ(MatchPhrase("say \"hi\" OR x*"), "\"say \"\"hi\"\" OR x*\"");
}

TEST(SearchPattern, TheIndexFindsThreeCharactersOrMore) {
    EXPECT_FALSE(IndexCanFind(""));
    EXPECT_FALSE(IndexCanFind("%"));
    EXPECT_FALSE(IndexCanFind("ab"));
    EXPECT_TRUE(IndexCanFind("abc"));
    // Counted in characters, not bytes: two Thai characters are six UTF-8 bytes and still too few.
    EXPECT_FALSE(IndexCanFind("สม")); // two characters, six bytes
    EXPECT_TRUE(IndexCanFind("สมช")); // three
}

TEST(RegisterTime, IsoTimeWithTheDesksOffset) {
    EXPECT_EQ(IsoTime(1797477330, 7 * 3600), "2026-12-17T10:15:30+07:00");
    EXPECT_EQ(IsoTime(1797477330, 0), "2026-12-17T03:15:30+00:00");
    EXPECT_EQ(IsoTime(1797477330, -(3 * 3600 + 30 * 60)), "2026-12-16T23:45:30-03:30");
    // One second before the epoch: negative times format too.
    EXPECT_EQ(IsoTime(-1, 0), "1969-12-31T23:59:59+00:00");
}

TEST(RegisterTime, IsoDaysOnly) {
    using namespace std::chrono;
    EXPECT_EQ(ParseIsoDay("2026-12-17"), year_month_day(year(2026) / 12 / 17));
    EXPECT_EQ(ParseIsoDay("2024-02-29"), year_month_day(year(2024) / 2 / 29));
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-12-32", "0000-01-01", "2026-1-17",
                            "2026/12/17", "2026-12-17T00", "", "２０２６-12-17", "+026-12-17"}) {
        EXPECT_FALSE(ParseIsoDay(bad)) << bad;
    }
}

} // namespace
} // namespace tolvik::reg
