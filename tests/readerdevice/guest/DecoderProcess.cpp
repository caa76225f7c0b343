/*
 * Runs the decoder as a child process with its three standard streams on pipes, optionally as
 * OtherUser, so a test can read its output as it comes. Pump polls the two read ends and appends
 * what is there to FOutBuffer and FErr. ReadLine, WaitForError and Wait loop on Pump until their
 * condition holds or their deadline passes. Wait reaps the child once and keeps the status in
 * FStatus, which the destructor checks. RunDecoder runs one to its end and drains both streams.
 */
#include "tests/readerdevice/guest/DecoderProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace tolvik::readerdevice::guest {

// Must be set before any DecoderProcess is made: it becomes argv[0] and the path execve runs.
std::string DecoderPath;

namespace {

int ExitStatus(int status) {
    // Killed by a signal gives 128 + signal, as a shell reports it: SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

DecoderProcess::DecoderProcess(const std::vector<std::string>& arguments, bool asOther,
                               const std::string& input,
                               const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    // With O_CLOEXEC only the dup2 copies on 0, 1 and 2 stay open across execve in the child.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    // argv and envp point into words and env, so both are built before the fork and outlive it.
    std::vector<std::string> words{DecoderPath};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The child gets only these two entries and the caller's, none of the test's own environment.
    std::vector<std::string> env{"PATH=/bin", "LANG=C.UTF-8"};
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    FPid = ::fork();
    if (FPid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Groups, then gid, then uid: once uid is dropped the others can no longer be changed. 126
        // means the drop failed, 127 that execve did.
        if (asOther && (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 ||
                        ::setuid(OtherUser) != 0)) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Small inputs only: they fit in the pipe.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) != ssize_t(input.size())) {
        throw std::runtime_error("write to the decoder");
    }
    ::close(in[1]);
    // The parent keeps only the read ends of standard output and standard error.
    FOut = out[0];
    FErrFd = err[0];
}

DecoderProcess::~DecoderProcess() {
    // A child Wait never reaped is killed and reaped here.
    if (!FStatus) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
    ::close(FOut);
    ::close(FErrFd);
}

void DecoderProcess::Pump(int timeoutMs) {
    pollfd descriptors[2] = {{FOut, POLLIN, 0}, {FErrFd, POLLIN, 0}};
    // On timeout or a poll error nothing is read.
    if (::poll(descriptors, 2, timeoutMs) <= 0) {
        return;
    }
    char buffer[4096];
    // At end of file revents is set too, read gives 0 and nothing is appended.
    if (descriptors[0].revents != 0) {
        const ssize_t size = ::read(FOut, buffer, sizeof buffer);
        if (size > 0) {
            FOutBuffer.append(buffer, std::size_t(size));
        }
    }
    if (descriptors[1].revents != 0) {
        const ssize_t size = ::read(FErrFd, buffer, sizeof buffer);
        if (size > 0) {
            FErr.append(buffer, std::size_t(size));
        }
    }
}

std::optional<std::string> DecoderProcess::ReadLine(int timeoutMs) {
    // One deadline for the whole call, however many times Pump is called.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t end = FOutBuffer.find('\n');
        if (end != std::string::npos) {
            std::string line = FOutBuffer.substr(0, end);
            // A partial last line stays buffered until its LF comes.
            FOutBuffer.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        Pump(int(left.count()));
    }
}

bool DecoderProcess::WaitForError(const std::string& text, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Text read before this call counts at once.
    while (FErr.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        Pump(int(left.count()));
    }
    return true;
}

bool DecoderProcess::HasOpen(const std::string& node) const {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(FPid) + "/fd", error)) {
        std::error_code linkError;
        // A failed read_symlink gives an empty path, which matches no node.
        if (std::filesystem::read_symlink(entry.path(), linkError) == node) {
            return true;
        }
    }
    return false;
}

void DecoderProcess::Signal(int signal) const {
    ::kill(FPid, signal);
}

int DecoderProcess::Stop(int signal) {
    ::kill(FPid, signal);
    return Wait();
}

int DecoderProcess::Wait(int timeoutMs) {
    // The status is kept because waitpid can reap the child only once.
    if (FStatus) {
        return *FStatus;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (::waitpid(FPid, &status, WNOHANG) == FPid) {
            FStatus = ExitStatus(status);
            return *FStatus;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return -1;
        }
        // Pumping while waiting keeps the pipes drained, so the child is not blocked on a full
        // pipe.
        Pump(10);
    }
}

std::string DecoderProcess::RestOfOutput() {
    Wait();
    for (;;) {
        const std::size_t before = FOutBuffer.size() + FErr.size();
        Pump(50);
        // Stops once a 50 ms round reads nothing more; standard error stays in FErr for Errors().
        if (FOutBuffer.size() + FErr.size() == before) {
            break;
        }
    }
    return std::exchange(FOutBuffer, {});
}

DecoderResult RunDecoder(const std::vector<std::string>& arguments, const std::string& input,
                         bool asOther, const std::vector<std::string>& environment) {
    DecoderProcess decoder(arguments, asOther, input, environment);
    // RestOfOutput's own Wait then returns the kept status.
    const int status = decoder.Wait();
    std::string out = decoder.RestOfOutput();
    return {status, out, decoder.Errors()};
}

} // namespace tolvik::readerdevice::guest
