#include "MagneticStripeReader.h"

#include <gtest/gtest.h>

using namespace tolvik;

namespace {

const std::u16string ExampleSwipe =
    u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?\r";

} // namespace

TEST(MagneticStripeReader, ExampleSwipeDecodes) {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(ExampleSwipe);
    reader.Process();
    const TDrivingLicenseInfo& info = reader.DrivingLicenseInfo();
    EXPECT_EQ(info.CID, u"1234567890123");
    EXPECT_EQ(info.SEX, u"ชาย");
    EXPECT_EQ(info.BIRTHDATE, (TDate{1987, 5, 15}));
    EXPECT_EQ(info.OWNERNAME, u"MR. JOHN DOE");
    EXPECT_EQ(info.DRIVING_TYPE, u"ผู้ขับรถส่วนบุคคลชนิดที่ 1");
    EXPECT_EQ(info.DRIVING_NO, u"12345678");
    EXPECT_EQ(info.EXPIRE_DATE, u"2512");
    EXPECT_EQ(info.ISSUE_BY, u"ชัยนาท");
    EXPECT_EQ(info.COUNTRY, u"ประเทศไทย Kingdom of Thailand");
}
