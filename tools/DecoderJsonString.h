#pragma once

#include "records/OutputBuffer.h"

#include <string_view>

namespace tolvik {

// Appends text as a JSON string, quotes included, escaped as the decoder has always escaped
// the rare texts (those with control characters or halves of surrogate pairs, Qt's JSON
// writer's form): control characters as \u00xx with lower-case digits (but \b, \f, \n, \r,
// \t), half of a surrogate pair without its other half as \udxxx; the rest as RapidJSON
// writes it. The decoder's rare-string writer (RareStringWriter), so that its bytes stay
// what they have always been.
void AppendDecoderJsonString(OutputBuffer& out, std::u16string_view text);

} // namespace tolvik
