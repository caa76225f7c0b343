#pragma once

#include <string>
#include <string_view>

namespace tolvik::reg {

// The identification number as the register keeps it without the full-id setting: a number
// of 13 digits as nine '*' and its last four digits ("*********1234"); any other text (not
// 13 characters, or not all of them digits) masked whole, one '*' a character, since its last
// four may be anything. Empty stays empty.
std::string MaskedId(std::u16string_view cid);

// Whether cid is 13 digits 0-9.
bool IsThirteenDigits(std::u16string_view cid);

} // namespace tolvik::reg
