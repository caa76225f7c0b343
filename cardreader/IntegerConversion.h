#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvik {

// Integer text: leading spaces (code 32 only), an optional "+" or "-", then decimal digits
// (-2147483648 to 2147483647), or hexadecimal digits of either case after "$", "x", "X",
// "0x" or "0X" (all 32 bits, negated after a "-"). At least one digit; nothing after them.
std::optional<std::int32_t> TryStrToInt(std::u16string_view text);

// As TryStrToInt; throws EConvertError "'<text>' is not a valid integer value" on failure.
std::int32_t StrToInt(std::u16string_view text);

} // namespace tolvik
