#pragma once

#include "cardreader/DrivingLicenseInfo.h"

#include <string>
#include <utility>

namespace tolvik::reg::test {

// A licence as the reader decodes it, for the register's tests and its fixture alike.
inline TDrivingLicenseInfo Licence(std::u16string name = u"นาย สมชาย ใจดี",
                                   std::u16string cid = u"1234567890121",
                                   std::u16string number = u"12345678") {
    TDrivingLicenseInfo info;
    info.CID = std::move(cid);
    info.SEX = u"ชาย";
    info.BIRTHDATE = TDate{1987, 6, 1};
    info.OWNERNAME = std::move(name);
    info.DRIVING_TYPE = u"รถยนต์ส่วนบุคคล";
    info.DRIVING_NO = std::move(number);
    info.EXPIRE_DATE = u"2812";
    info.ISSUE_BY = u"กรุงเทพมหานคร";
    info.COUNTRY = u"ไทย";
    return info;
}

} // namespace tolvik::reg::test
