#pragma once

#include <cstdint>
#include <rapidjson/stringbuffer.h>
#include <string_view>

namespace tolvik {

// Bytes gathered for output, kept from one block of output to the next: RapidJSON's string
// buffer, which its JSON writer fills without a check per byte. Clear() keeps the storage.
using OutputBuffer = rapidjson::StringBuffer;

void AppendBytes(OutputBuffer& out, std::string_view bytes);
void AppendNumber(OutputBuffer& out, std::int64_t number);

// What the buffer holds.
inline std::string_view Bytes(const OutputBuffer& buffer) {
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace tolvik
