#pragma once

#include <cstddef>
#include <string>

namespace tolvik {

// Bytes read in turn, as from a file or a pipe: what the decoder reads its lines from.
class InputSource {
public:
    virtual ~InputSource() = default;

    // Reads up to size bytes into buffer, waiting for them as a blocking read does: how many
    // were read, 0 at the end of the input, -1 for a read error (Error() says which).
    virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;

    // Why the last open or read failed, e.g. "No such file or directory".
    virtual std::string Error() const = 0;
};

} // namespace tolvik
