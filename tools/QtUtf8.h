#pragma once

#include "records/OutputBuffer.h"

#include <string_view>

namespace tolvik {

// Appends text in UTF-8 as QString::toUtf8 writes it (half of a surrogate pair becomes '?'),
// as the summaries have always been written.
void AppendQtUtf8(OutputBuffer& out, std::u16string_view text);

} // namespace tolvik
