#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvik {

// Output that could not be written: the run ends at once. what() is the message,
// "cannot write standard output: No space left on device".
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& name, int error);
};

// One of the program's output descriptors, written with write(2) itself: no buffer of its
// own (the caller gathers large blocks), and every byte accounted for. A short write, as on a
// file system that fills up or at a file-size limit, goes on with the rest; an error
// (ENOSPC, EFBIG, EPIPE with SIGPIPE ignored, EIO...) throws, so that nothing passes for
// written that did not reach the file.
class OutputChannel {
public:
    // name: how messages call it, "standard output".
    OutputChannel(int descriptor, std::string name);

    // Throws OutputError.
    void Write(std::string_view bytes) const;

    bool IsTerminal() const { return FTerminal; }
    const std::string& Name() const { return FName; }

private:
    int FDescriptor;
    std::string FName;
    bool FTerminal;
};

} // namespace tolvik
