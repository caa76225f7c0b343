#pragma once

// Shared swipe texts and printers for the library's tests.

#include "cardreader/CardData.h"
#include "cardreader/Date.h"
#include "cardreader/DrivingLicenseInfo.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tolvik {

// Readable failure messages for dates.
inline void PrintTo(const TDate& date, std::ostream* os) {
    *os << date.Year << '-' << date.Month << '-' << date.Day;
}

inline void PrintTo(const TCardData& data, std::ostream* os) {
    *os << testing::PrintToString(data.TrackData1) << ' ' << testing::PrintToString(data.TrackData2)
        << ' ' << testing::PrintToString(data.TrackData3);
}

inline void PrintTo(const TDrivingLicenseInfo& info, std::ostream* os) {
    *os << testing::PrintToString(info.CID) << ' ' << testing::PrintToString(info.SEX) << ' '
        << testing::PrintToString(info.BIRTHDATE) << ' ' << testing::PrintToString(info.OWNERNAME)
        << ' ' << testing::PrintToString(info.DRIVING_TYPE) << ' '
        << testing::PrintToString(info.DRIVING_NO) << ' '
        << testing::PrintToString(info.EXPIRE_DATE) << ' ' << testing::PrintToString(info.ISSUE_BY)
        << ' ' << testing::PrintToString(info.COUNTRY);
}

} // namespace tolvik

namespace tolvik::test {

// One swipe as the card reader types it, ending with the carriage return of Enter.
inline const std::u16string ExampleSwipe =
    u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?\r";

// Its second and third tracks' texts, without their sentinels.
inline const std::u16string ExampleTrack2Text = u"6007641234567890123=251219870515";
inline const std::u16string ExampleTrack3Text = u"1100 1 12345678 10000";

// A swipe of three tracks with the stored sentinels, ending with the carriage return.
inline std::u16string Swipe(std::u16string_view track1, std::u16string_view track2,
                            std::u16string_view track3) {
    std::u16string text = u"%";
    text.append(track1).append(u"?;").append(track2).append(u"?+").append(track3);
    text.append(u"?\r");
    return text;
}

} // namespace tolvik::test
