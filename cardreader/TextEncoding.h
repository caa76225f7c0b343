#pragma once

#include <string>
#include <string_view>

namespace tolvik {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

} // namespace tolvik
