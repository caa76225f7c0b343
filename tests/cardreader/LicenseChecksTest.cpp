// The front-desk checks: identification-number check digit, expiry and age, and their texts.

#include "cardreader/LicenseChecks.h"

#include "cardreader/LicenseCheckTexts.h"
#include "cardreader/LocalToday.h"
#include "cardreader/MagneticStripeReader.h"
#include "tests/cardreader/TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace tolvik;

namespace tolvik {

// This overload sits in namespace tolvik so that gtest finds it for the enum. The names array is
// indexed by the enumerator's value, so its order must follow the order of the enum's declaration.
void PrintTo(TCidCheck check, std::ostream* os) {
    static constexpr const char* names[] = {"Valid", "WrongCheckDigit", "NotThirteenDigits"};
    *os << names[static_cast<int>(check)];
}

void PrintTo(TExpiryCheck check, std::ostream* os) {
    // This array, too, must list the names in the order the enumerators are declared.
    static constexpr const char* names[] = {"Unknown", "Valid", "ExpiresThisMonth", "Expired"};
    *os << names[static_cast<int>(check)];
}

} // namespace tolvik

namespace {

struct CidCase {
    std::u16string_view Cid;
    TCidCheck Expected;
};

void PrintTo(const CidCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::u16string(c.Cid));
}

class CidCheck : public testing::TestWithParam<CidCase> {};

TEST_P(CidCheck, ChecksTheThirteenthDigit) {
    // CheckCid returns NotThirteenDigits for any length other than 13 or any character outside
    // ASCII 0-9, and WrongCheckDigit otherwise when the last digit does not match.
    EXPECT_EQ(CheckCid(GetParam().Cid), GetParam().Expected);
}

// Every row fits a sum of the first twelve digits weighted 13 down to 2. For 1112034563562 that
// sum is 207; 207 mod 11 is 9, and 11 - 9 gives the last digit 2.
INSTANTIATE_TEST_SUITE_P(Numbers, CidCheck,
                         testing::Values(CidCase{u"1112034563562", TCidCheck::Valid},
                                         // The sample swipe's number: its check digit would be 1.
                                         CidCase{u"1234567890123", TCidCheck::WrongCheckDigit},
                                         CidCase{u"1234567890121", TCidCheck::Valid},
                                         CidCase{u"1000000000009", TCidCheck::Valid},
                                         // 11 - sum mod 11 is 11 or 10: the digit is 1 or 0.
                                         CidCase{u"0000000000001", TCidCheck::Valid},
                                         CidCase{u"0000000000000", TCidCheck::WrongCheckDigit},
                                         CidCase{u"0100000000000", TCidCheck::Valid},
                                         CidCase{u"0100000000001", TCidCheck::WrongCheckDigit},
                                         CidCase{u"111203456356", TCidCheck::NotThirteenDigits},
                                         CidCase{u"11120345635620", TCidCheck::NotThirteenDigits},
                                         CidCase{u"", TCidCheck::NotThirteenDigits},
                                         CidCase{u"111203456356X", TCidCheck::NotThirteenDigits},
                                         CidCase{u"1112O34563562", TCidCheck::NotThirteenDigits},
                                         CidCase{u" 112034563562", TCidCheck::NotThirteenDigits},
                                         CidCase{u"1112034563562 ", TCidCheck::NotThirteenDigits},
                                         // Thai digits are not the digits 0-9.
                                         CidCase{u"๑112034563562", TCidCheck::NotThirteenDigits}));

TEST(CidCheckDigit, IsWhatTheFirstTwelveDigitsCallFor) {
    // Only the first twelve characters count, so 12 or 13 characters give the same digit. Fewer
    // than twelve digits, or a non-digit among the twelve, gives std::nullopt.
    EXPECT_EQ(CidCheckDigit(u"1234567890123"), 1);
    EXPECT_EQ(CidCheckDigit(u"1112034563562"), 2);
    EXPECT_EQ(CidCheckDigit(u"111203456356"), 2);
    EXPECT_EQ(CidCheckDigit(u"11120345635"), std::nullopt);
    EXPECT_EQ(CidCheckDigit(u"11120345635-"), std::nullopt);
}

// ExpireDate is two digits of year then two digits of month.
struct ExpiryCase {
    std::u16string_view ExpireDate;
    TDate Today;
    TExpiryCheck Expected;
};

void PrintTo(const ExpiryCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::u16string(c.ExpireDate)) << " on ";
    PrintTo(c.Today, os);
}

class ExpiryCheck : public testing::TestWithParam<ExpiryCase> {};

TEST_P(ExpiryCheck, RunsToTheEndOfTheMonth) {
    EXPECT_EQ(CheckExpiry(GetParam().ExpireDate, GetParam().Today), GetParam().Expected);
}

// The licence is Valid before its month, ExpiresThisMonth during it and Expired from the first day
// of the next month. 9912 is still valid in 2026 and 0001 falls in 2000, so the two year digits
// mean 20YY. A month of 00 or 13, a length other than four, or any non-digit gives Unknown.
INSTANTIATE_TEST_SUITE_P(
    Months, ExpiryCheck,
    testing::Values(ExpiryCase{u"2512", {2025, 11, 30}, TExpiryCheck::Valid},
                    ExpiryCase{u"2512", {2025, 12, 1}, TExpiryCheck::ExpiresThisMonth},
                    // The last day of the month, then the first of the next: December to January.
                    ExpiryCase{u"2512", {2025, 12, 31}, TExpiryCheck::ExpiresThisMonth},
                    ExpiryCase{u"2512", {2026, 1, 1}, TExpiryCheck::Expired},
                    ExpiryCase{u"2602", {2026, 2, 28}, TExpiryCheck::ExpiresThisMonth},
                    ExpiryCase{u"2602", {2026, 3, 1}, TExpiryCheck::Expired},
                    ExpiryCase{u"2801", {2027, 12, 31}, TExpiryCheck::Valid},
                    ExpiryCase{u"2801", {2028, 1, 1}, TExpiryCheck::ExpiresThisMonth},
                    ExpiryCase{u"2512", {2026, 12, 16}, TExpiryCheck::Expired},
                    ExpiryCase{u"2512", {2024, 12, 31}, TExpiryCheck::Valid},
                    ExpiryCase{u"0001", {2000, 1, 15}, TExpiryCheck::ExpiresThisMonth},
                    ExpiryCase{u"9912", {2026, 12, 16}, TExpiryCheck::Valid},
                    ExpiryCase{u"2500", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"2513", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"251", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"25120", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"25 2", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"+512", {2025, 1, 1}, TExpiryCheck::Unknown},
                    ExpiryCase{u"XX12", {2025, 1, 1}, TExpiryCheck::Unknown}));

struct AgeCase {
    TDate BirthDate;
    TDate Today;
    std::optional<int> Expected;
};

void PrintTo(const AgeCase& c, std::ostream* os) {
    PrintTo(c.BirthDate, os);
    *os << " on ";
    PrintTo(c.Today, os);
}

class Age : public testing::TestWithParam<AgeCase> {};

TEST_P(Age, CountsCompletedYears) {
    EXPECT_EQ(AgeInYears(GetParam().BirthDate, GetParam().Today), GetParam().Expected);
}

// Age counts completed years. Someone born on 29 February turns a year older on 1 March when the
// year has no 29 February, as in 2025 and in 2100.
INSTANTIATE_TEST_SUITE_P(
    Birthdays, Age,
    testing::Values(
        AgeCase{{1987, 5, 15}, {2026, 5, 14}, 38}, AgeCase{{1987, 5, 15}, {2026, 5, 15}, 39},
        AgeCase{{1987, 5, 15}, {2026, 12, 16}, 39}, AgeCase{{2005, 12, 31}, {2026, 12, 30}, 20},
        AgeCase{{2005, 12, 31}, {2026, 12, 31}, 21}, AgeCase{{2005, 1, 1}, {2025, 12, 31}, 20},
        AgeCase{{2005, 1, 1}, {2026, 1, 1}, 21},
        // 29 February: on 1 March in other years, on 29 February in leap years.
        AgeCase{{2004, 2, 29}, {2025, 2, 28}, 20}, AgeCase{{2004, 2, 29}, {2025, 3, 1}, 21},
        AgeCase{{2004, 2, 29}, {2028, 2, 28}, 23}, AgeCase{{2004, 2, 29}, {2028, 2, 29}, 24},
        AgeCase{{2000, 2, 29}, {2100, 2, 28}, 99}, AgeCase{{2000, 2, 29}, {2100, 3, 1}, 100},
        AgeCase{{2026, 12, 16}, {2026, 12, 16}, 0},
        // Missing, or after the reference date (a year counted in another era).
        AgeCase{MissingDate, {2026, 12, 16}, std::nullopt},
        AgeCase{{2026, 12, 17}, {2026, 12, 16}, std::nullopt},
        AgeCase{{2530, 5, 15}, {2026, 12, 16}, std::nullopt}));

TEST(LicenseChecks, OfTheSampleSwipe) {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(test::ExampleSwipe);
    reader.Process();
    // The expected checks are taken on 16 December 2026.
    const TLicenseChecks checks = CheckLicense(reader.DrivingLicenseInfo(), {2026, 12, 16});
    // The swipe's number fails only its check digit, since its kind is WrongCheckDigit and not
    // NotThirteenDigits.
    EXPECT_EQ(checks, (TLicenseChecks{TCidCheck::WrongCheckDigit, TExpiryCheck::Expired, 39}));
    EXPECT_EQ(LicenseChecksText(checks),
              u"อายุ 39 ปี, Age 39 · ใบอนุญาตหมดอายุ, Licence expired · "
              u"เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number");
}

struct TextCase {
    TLicenseChecks Checks;
    std::u16string_view Text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::u16string(c.Text));
}

class ChecksText : public testing::TestWithParam<TextCase> {};

TEST_P(ChecksText, JoinsWhatIsKnown) {
    // The parts come in the order age, expiry, identification number, joined by " · ".
    // NotThirteenDigits and WrongCheckDigit share one text, and a part that is unknown is left out
    // with its separator.
    EXPECT_EQ(LicenseChecksText(GetParam().Checks), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ChecksText,
    testing::Values(TextCase{{TCidCheck::Valid, TExpiryCheck::Valid, 21},
                             u"อายุ 21 ปี, Age 21 · ใบอนุญาตยังไม่หมดอายุ, Licence valid · "
                             u"เลขประจำตัวประชาชนถูกต้อง, Identification Number checked"},
                    TextCase{{TCidCheck::NotThirteenDigits, TExpiryCheck::ExpiresThisMonth, 0},
                             u"อายุ 0 ปี, Age 0 · ใบอนุญาตหมดอายุเดือนนี้, Licence expires this month · "
                             u"เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number"},
                    TextCase{{TCidCheck::Valid, TExpiryCheck::Unknown, std::nullopt},
                             u"เลขประจำตัวประชาชนถูกต้อง, Identification Number checked"},
                    TextCase{{TCidCheck::WrongCheckDigit, TExpiryCheck::Expired, 105},
                             u"อายุ 105 ปี, Age 105 · ใบอนุญาตหมดอายุ, Licence expired · "
                             u"เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number"}));

TEST(LicenseCheckTexts, UnknownGivesNoText) {
    // Unknown expiry and an absent age give empty texts, matching the parts that LicenseChecksText
    // leaves out.
    EXPECT_TRUE(ExpiryCheckText(TExpiryCheck::Unknown).empty());
    EXPECT_TRUE(AgeText(std::nullopt).empty());
    EXPECT_EQ(AgeText(39), u"อายุ 39 ปี, Age 39");
}

// The clock cannot be set from here: the local date must at least be a real, recent one.
TEST(LocalToday, IsAValidDateOfThisCentury) {
    const TDate today = LocalToday();
    EXPECT_TRUE(IsValidDate(today.Year, today.Month, today.Day));
    // These bounds only catch a clock that is far off or a year counted in another era; the test
    // also fails if the system clock is set before 2024.
    EXPECT_GE(today.Year, 2024);
    EXPECT_LT(today.Year, 2100);
}

} // namespace
