#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvik {

// Output that could not be written: the run ends at once. what() is the message,
// "cannot write standard output: No space left on device".
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& name, const std::string& reason)
        : std::runtime_error("cannot write " + name + ": " + reason) {}
};

// One of the program's output descriptors, written with write(2) (WriteFile on Windows)
// itself: no buffer of its own (the caller gathers large blocks), and every byte accounted
// for. A short write, as on a file system that fills up or at a file-size limit, goes on
// with the rest; an error (ENOSPC, EFBIG, EPIPE with SIGPIPE ignored, EIO...) throws, so that
// nothing passes for written that did not reach the file. The bytes go out as they are (no
// line ends changed); a Windows console is written its characters (WriteConsoleW), so that
// UTF-8 shows right whatever its code page.
class OutputChannel {
public:
    static OutputChannel StandardOutput();
    static OutputChannel StandardError();

    // name: how messages call it, "standard output".
#ifdef _WIN32
    OutputChannel(void* handle, std::string name);
#else
    OutputChannel(int descriptor, std::string name);
#endif

    // Throws OutputError.
    void Write(std::string_view bytes) const;

    bool IsTerminal() const {
        return FTerminal;
    }
    const std::string& Name() const {
        return FName;
    }

private:
#ifdef _WIN32
    void* FHandle;
#else
    int FDescriptor;
#endif
    std::string FName;
    bool FTerminal;
};

} // namespace tolvik
