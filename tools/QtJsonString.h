#pragma once

#include "records/OutputBuffer.h"

#include <string_view>

namespace tolvik {

// Appends text as Qt's JSON writer writes a string, quotes included: control characters as
// \u00xx with lower-case digits (but \b, \f, \n, \r, \t), half of a surrogate pair as \udxxx.
// The decoder's rare-string writer (RareStringWriter), so that its bytes stay what they have
// always been.
void AppendQtJsonString(OutputBuffer& out, std::u16string_view text);

} // namespace tolvik
