// What the window shows of a decoded licence: the boxes' texts and the checks beside them.

#include "desk/LicenseView.h"

#include "cardreader/LicenseCheckTexts.h"
#include "desk/CheckVerdicts.h"
#include "tests/cardreader/TestSupport.h"

#include <gtest/gtest.h>

using namespace tolvik;
using desk::TBox;
using desk::TCheckView;
using desk::TSeverity;

namespace {

// Fixed "today" of 16 December 2026, so the ages and expiry verdicts below never depend on the
// clock.
constexpr TDate Today{2026, 12, 16};

// A licence with every field filled. COUNTRY is set but has no box of its own in the view.
TDrivingLicenseInfo Sample() {
    TDrivingLicenseInfo info;
    info.CID = u"1234567890123";
    info.SEX = u"ชาย";
    info.BIRTHDATE = {1987, 5, 15};
    info.OWNERNAME = u"MR. JOHN DOE";
    info.DRIVING_TYPE = u"ผู้ขับรถส่วนบุคคลชนิดที่ 1";
    info.DRIVING_NO = u"12345678";
    info.EXPIRE_DATE = u"2512";
    info.ISSUE_BY = u"ชัยนาท";
    info.COUNTRY = u"ประเทศไทย Kingdom of Thailand";
    return info;
}

TEST(LicenseView, BoxesInTheirOrderWithTheUsersDateSeparator) {
    const desk::TLicenseView view = desk::MakeLicenseView(Sample(), Today, u".");
    // Box order is licence number, type, CID, name, sex, birth date, expiry, issuer. The date is
    // written day, month, year with two-digit day and month, joined by the given separator.
    EXPECT_EQ(view.Boxes, (std::array<std::u16string, desk::BoxCount>{
                              u"12345678", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1", u"1234567890123", u"MR. JOHN DOE",
                              u"ชาย", u"15.05.1987", u"2512", u"ชัยนาท"}));
    EXPECT_EQ(view.Box(TBox::BIRTHDATE), u"15.05.1987");
}

// `checks` is compared as a whole vector, so the expected checks must list birth date, expiry and
// CID in that order.
struct ChecksCase {
    const char* name;
    std::u16string cid;
    std::u16string expiry;
    TDate birth;
    std::vector<TCheckView> checks;
};

class LicenseViewChecks : public testing::TestWithParam<ChecksCase> {};

TEST_P(LicenseViewChecks, EachCheckBesideItsBoxWithItsSeverity) {
    const ChecksCase& c = GetParam();
    TDrivingLicenseInfo info = Sample();
    info.CID = c.cid;
    info.EXPIRE_DATE = c.expiry;
    info.BIRTHDATE = c.birth;
    EXPECT_EQ(desk::MakeLicenseView(info, Today, u"/").Checks, c.checks);
}

// 1987-05-15 is 39 on Today, since the birthday has passed. 2005-12-16 turns 21 on Today itself,
// so the birthday counts on its own day.
const std::u16string Age39 = u"อายุ 39 ปี, Age 39";
const std::u16string Age21 = u"อายุ 21 ปี, Age 21";
// Expiry is read as YYMM: 2512 is December 2025, before Today, so it fails. 2612 is Today's month,
// so it is a Caution. 2701 is Valid.
const TCheckView ExpiredCheck{TBox::EXPIRE_DATE, TSeverity::Failure,
                              std::u16string(desk::SExpiredVerdict), std::u16string(SExpired)};
const TCheckView InvalidCid{TBox::CID, TSeverity::Failure, std::u16string(desk::SCidInvalidVerdict),
                            std::u16string(SCidInvalid)};
const TCheckView ValidCid{TBox::CID, TSeverity::Valid, std::u16string(desk::SCidValidVerdict),
                          std::u16string(SCidValid)};

// The fourth argument names each instance by its `name` field. Each name must be a unique
// identifier made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Licences, LicenseViewChecks,
    testing::Values(
        ChecksCase{"Sample",
                   u"1234567890123",
                   u"2512",
                   {1987, 5, 15},
                   {{TBox::BIRTHDATE, TSeverity::Neutral, Age39, Age39}, ExpiredCheck, InvalidCid}},
        ChecksCase{"ValidAndYoung",
                   u"1112034563562",
                   u"2701",
                   {2005, 12, 16},
                   {{TBox::BIRTHDATE, TSeverity::Neutral, Age21, Age21},
                    {TBox::EXPIRE_DATE, TSeverity::Valid, std::u16string(desk::SExpiryValidVerdict),
                     std::u16string(SExpiryValid)},
                    ValidCid}},
        ChecksCase{
            "ExpiresThisMonth",
            u"1112034563562",
            u"2612",
            {2005, 12, 16},
            {{TBox::BIRTHDATE, TSeverity::Neutral, Age21, Age21},
             {TBox::EXPIRE_DATE, TSeverity::Caution, std::u16string(desk::SExpiresThisMonthVerdict),
              std::u16string(SExpiresThisMonth)},
             ValidCid}},
        // The missing date and an expiry that is no YYMM show no age and no expiry check.
        ChecksCase{"UnknownAgeAndExpiry", u"111203456356X", u"XX12", MissingDate, {InvalidCid}}),
    [](const testing::TestParamInfo<ChecksCase>& info) { return std::string(info.param.name); });

// MissingDate is shown as 31/12/1899 with whatever separator is passed, rather than as an empty
// box.
TEST(LicenseView, TheMissingDateShowsAs1899) {
    TDrivingLicenseInfo info = Sample();
    info.BIRTHDATE = MissingDate;
    EXPECT_EQ(desk::MakeLicenseView(info, Today, u"-").Box(TBox::BIRTHDATE), u"31-12-1899");
}

} // namespace
