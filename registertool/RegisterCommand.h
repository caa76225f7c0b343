#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::reg {

class RegisterClock;

// Where tolvik-register writes: its results (false when they cannot be written) and its
// messages.
struct CommandStreams {
    std::function<bool(std::string_view)> out;
    std::function<void(std::string_view)> err;
};

// The exit statuses.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 2;

// Runs tolvik-register with its arguments (UTF-8, the program's name first) on the register
// with the desk's clock: 0 when done, 2 with a message for a usage error, a file that cannot
// be read or written, or one that is not a register. Never makes a file.
int RunRegisterCommand(const std::vector<std::string>& arguments, const CommandStreams& streams,
                       const RegisterClock& clock);

} // namespace tolvik::reg
