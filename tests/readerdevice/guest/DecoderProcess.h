#pragma once

// tolvik-decode run as a user runs it, in the guest: its output read as it comes.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tolvik::readerdevice::guest {

// Set by main(): the decoder's path in the guest.
extern std::string DecoderPath;

// The user the guest runs tests "as another user" as (nobody).
inline constexpr uid_t OtherUser = 65534;

class DecoderProcess {
public:
    // Starts tolvik-decode with the arguments; as OtherUser when asOther. input is written to
    // its standard input, which is then closed.
    explicit DecoderProcess(const std::vector<std::string>& arguments, bool asOther = false,
                            const std::string& input = {},
                            const std::vector<std::string>& environment = {});
    ~DecoderProcess();
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // The next line of standard output, without its LF; none within the time.
    std::optional<std::string> ReadLine(int timeoutMs = 10000);
    // Waits until standard error holds text; false when it did not within the time.
    bool WaitForError(const std::string& text, int timeoutMs = 10000);
    // All standard error read so far.
    const std::string& Errors() const { return FErr; }

    // Whether it has the node open (its descriptors in /proc).
    bool HasOpen(const std::string& node) const;

    // Sends the signal (SIGSTOP, SIGCONT: the program held up, and let go on).
    void Signal(int signal) const;
    // Sends the signal and waits for the exit status (128 + signal when killed by one).
    int Stop(int signal);
    // Waits for it to end by itself; -1 when it did not within the time.
    int Wait(int timeoutMs = 10000);
    // What was left on standard output at the end.
    std::string RestOfOutput();

private:
    // Reads what is there into the buffers, waiting up to timeoutMs for something.
    void Pump(int timeoutMs);

    pid_t FPid = -1;
    int FOut = -1;
    int FErrFd = -1;
    std::string FOutBuffer;
    std::string FErr;
    std::optional<int> FStatus;
};

// Runs tolvik-decode to its end: its exit status, standard output and standard error.
struct DecoderResult {
    int status;
    std::string out;
    std::string err;
};
DecoderResult RunDecoder(const std::vector<std::string>& arguments, const std::string& input = {},
                         bool asOther = false, const std::vector<std::string>& environment = {});

} // namespace tolvik::readerdevice::guest
