#pragma once

#include <string_view>

namespace tolvik::desk {

// The short verdicts of the licence checks shown beside the boxes, Thai then English; the
// age's is its whole text ("อายุ 39 ปี, Age 39").
inline constexpr std::u16string_view SCidValidVerdict = u"✓ ถูกต้อง, checked";
inline constexpr std::u16string_view SCidInvalidVerdict = u"✗ ไม่ถูกต้อง, invalid";
inline constexpr std::u16string_view SExpiryValidVerdict = u"✓ ยังไม่หมดอายุ, valid";
inline constexpr std::u16string_view SExpiresThisMonthVerdict = u"ใกล้หมดอายุ, expires this month";
inline constexpr std::u16string_view SExpiredVerdict = u"✗ หมดอายุ, expired";

} // namespace tolvik::desk
