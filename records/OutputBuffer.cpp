/*
 * Appends raw bytes and decimal integers to an OutputBuffer.
 */
#include "records/OutputBuffer.h"

#include <charconv>
#include <cstring>

namespace tolvik {

void AppendBytes(OutputBuffer& out, std::string_view bytes) {
    std::memcpy(out.Push(bytes.size()), bytes.data(), bytes.size());
}

void AppendNumber(OutputBuffer& out, std::int64_t number) {
    // Any int64 fits here: at most 19 digits and a minus sign, so to_chars cannot run out of room.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    AppendBytes(out, std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

} // namespace tolvik
