/*
 * Writes whole byte blocks to a POSIX descriptor. It loops over short writes, retries interrupted
 * ones and waits on non-blocking descriptors. Any other failure throws OutputError.
 */
#include "tools/OutputChannel.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace tolvik {

// Whether the descriptor is a terminal is decided once here; callers ask IsTerminal to choose
// their format.
OutputChannel::OutputChannel(int descriptor, std::string name)
    : FDescriptor(descriptor), FName(std::move(name)), FTerminal(::isatty(descriptor) == 1) {}

OutputChannel OutputChannel::StandardOutput() {
    return OutputChannel(STDOUT_FILENO, "standard output");
}

OutputChannel OutputChannel::StandardError() {
    return OutputChannel(STDERR_FILENO, "standard error");
}

void OutputChannel::Write(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(FDescriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // A write of nothing for a non-empty block is taken as an input/output error, so the loop
        // cannot spin.
        const int error = written == 0 ? EIO : errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // A descriptor left non-blocking by whoever opened it: wait until it takes more.
            pollfd ready{FDescriptor, POLLOUT, 0};
            // If poll itself fails for another reason, the write's own EAGAIN text is thrown
            // below.
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        throw OutputError(FName, std::strerror(error));
    }
}

} // namespace tolvik
