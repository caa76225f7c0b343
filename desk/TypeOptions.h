#pragma once

#include "desk/TypeTemplate.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvik::desk {

// --type TEMPLATE and --type-delay MS: typing each licence into the program in front.
struct TTypeOptions {
    TTypeTemplate Template;
    int DelayMs = 15;
};

// Desk programs and browsers drop keys typed faster; some remote consoles need 100 ms.
inline constexpr int DefaultTypeDelayMs = 15;
inline constexpr int MaxTypeDelayMs = 1000;

struct TTypeOptionsParse {
    std::optional<TTypeOptions> Options; // none: --type not given
    std::string Error;                   // UTF-8, for the usage error; empty when all is well
};

// The two options' values as given (none: not given); reader: --reader is given, without
// which there is no other program to type into (the window itself is in front).
TTypeOptionsParse ParseTypeOptions(const std::optional<std::u16string>& typeTemplate,
                                   const std::optional<std::u16string>& delay, bool reader);

// The two options among the arguments (program name first), found as --reader is: each
// once, with its value; then read as ParseTypeOptions reads them.
TTypeOptionsParse FindTypeOptions(const std::vector<std::u16string>& arguments, bool reader);

} // namespace tolvik::desk
