#pragma once

#include <string>
#include <string_view>

namespace tolvik::windows {

// The path of a file in the running executable's folder: the current directory plays no part.
std::u16string BesideExecutable(std::u16string_view file);

} // namespace tolvik::windows
