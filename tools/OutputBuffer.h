#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <rapidjson/stringbuffer.h>
#include <string>
#include <string_view>

namespace tolvik {

// Bytes gathered for output, kept from one block of output to the next: RapidJSON's string
// buffer, which its JSON writer fills without a check per byte. Clear() keeps the storage.
using OutputBuffer = rapidjson::StringBuffer;

void AppendBytes(OutputBuffer& out, std::string_view bytes);
void AppendNumber(OutputBuffer& out, std::int64_t number);

// Appends text in UTF-8 as QString::toUtf8 writes it (half of a surrogate pair becomes '?').
void AppendUtf8(OutputBuffer& out, std::u16string_view text);

// Whether text holds half of a surrogate pair without its other half.
bool HasLoneSurrogate(std::u16string_view text);

// What the buffer holds.
inline QByteArrayView Bytes(const OutputBuffer& buffer) {
    return {buffer.GetString(), static_cast<qsizetype>(buffer.GetSize())};
}

} // namespace tolvik
