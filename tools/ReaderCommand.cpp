/*
 * Runs the three card-reader commands. DecodeReaderSwipes connects to the reader and passes each
 * non-empty swipe, numbered, to the DecodeRun. It polls the reader's descriptors together with a
 * signal pipe until SIGTERM or SIGINT. ListReaders writes the keyboard-like devices in terminal or
 * script form. AllowReader checks the group and root, adds or keeps the udev rule for a USB id,
 * then reloads udev when it runs.
 */
#include "tools/ReaderCommand.h"

#include "readerdevice/DeviceWatch.h"
#include "readerdevice/InputDevices.h"
#include "readerdevice/ReaderConnection.h"
#include "readerdevice/ReaderList.h"
#include "readerdevice/UdevReload.h"
#include "readerdevice/UdevRule.h"
#include "readerdevice/UsReaderKeyTable.h"
#include "tools/DecodeCommand.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace tolvik {

using namespace readerdevice;

namespace {

// SIGTERM and SIGINT end the reading: the handler writes to this pipe, the loop waits on it.
int StopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    // errno is saved and restored so that the interrupted code does not see the write's errno.
    const int saved = errno;
    const char byte = 1;
    // The write end is non-blocking, so with the pipe full the byte is dropped rather than
    // blocking the handler; a byte already waiting is enough to stop.
    [[maybe_unused]] const ssize_t written = ::write(StopPipe[1], &byte, 1);
    errno = saved;
}

bool CatchStopSignals() {
    // The pipe is made only once, so a second call just installs the handlers again.
    if (StopPipe[0] < 0 && ::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

// The command that gives this user the device: by its id, which a replug keeps.
std::string AllowCommand(const ReaderDeviceName& device, const InputPaths& paths) {
    std::optional<UsbId> id;
    if (device.kind == ReaderDeviceName::Kind::Usb) {
        id = device.id;
    } else {
        // A device named by path has its USB id looked up through its event node; when none is
        // found, the command shows the placeholder.
        id = EventNodeUsbId(paths, EventSysname(device.path));
    }
    return "sudo tolvik-decode --allow-reader " +
           (id ? FormatUsbId(*id) : std::string("VVVV:PPPP"));
}

// Whether the system knows the group; false with problem set when it cannot be asked.
bool GroupExists(const std::string& name, std::string& problem) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    int error = 0;
    // getgrnam_r gives ERANGE for a buffer too small, so the buffer is doubled from 16 KiB up to
    // 16 MiB; after that, ERANGE is reported as the problem.
    while ((error = ::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (std::size_t(1) << 24)) {
        buffer.resize(buffer.size() * 2);
    }
    // Not found is no error, whatever errno the name service leaves.
    if (found == nullptr && error != 0 && error != ENOENT && error != ESRCH && error != EBADF &&
        error != EPERM) {
        problem = "cannot look up group '" + name + "': " + std::strerror(error);
    }
    // A false return with problem left empty means the group is simply unknown.
    return found != nullptr;
}

} // namespace

int DecodeReaderSwipes(const ReaderDeviceName& device, DecodeRun& decoding) {
    const std::string& name = device.text;
    if (!CatchStopSignals()) {
        decoding.Report(std::string("cannot catch signals: ") + std::strerror(errno));
        return ExitUsageOrInput;
    }
    const InputPaths paths;
    std::int64_t swipes = 0;
    ReaderEvents events;
    // Empty swipes are dropped without counting, so swipe numbers run 1, 2, 3 over the swipes
    // passed on.
    events.swipe = [&](std::u16string_view swipe) {
        if (!swipe.empty()) {
            decoding.DecodeSwipe(swipe, name, ++swipes);
        }
    };
    events.message = [&decoding](const std::string& message) { decoding.Report(message); };
    // Told as a message by the connection.
    events.lost = [&decoding] { decoding.SwipeNotRead(); };
    ReaderConnection reader(device, paths, MakeDeviceWatch(paths), UsReaderKeyTable(), events);
    std::string problem;
    // Waiting goes on like Connected: the loop below polls and dispatches either way.
    switch (reader.Start(problem)) {
    case ReaderConnection::StartStatus::Connected:
    case ReaderConnection::StartStatus::Waiting:
        break;
    case ReaderConnection::StartStatus::NoAccess:
        decoding.Report(problem +
                        "\nTo let the user at this seat read it: " + AllowCommand(device, paths));
        return ExitUsageOrInput;
    case ReaderConnection::StartStatus::Missing:
    case ReaderConnection::StartStatus::Busy:
    case ReaderConnection::StartStatus::Failed:
        decoding.Report(problem);
        return ExitUsageOrInput;
    }

    for (;;) {
        std::vector<pollfd> descriptors = reader.PollDescriptors();
        // The stop pipe goes last, so descriptors.back() is its entry after poll.
        descriptors.push_back(pollfd{StopPipe[0], POLLIN, 0});
        // TimeoutMs lets the connection wake even when no descriptor is ready.
        const int ready = ::poll(descriptors.data(), descriptors.size(), reader.TimeoutMs());
        if (ready < 0 && errno != EINTR) {
            decoding.Report(std::string("cannot wait for the reader: ") + std::strerror(errno));
            return ExitUsageOrInput;
        }
        // A byte in the stop pipe ends the run; it is checked before Dispatch, so no more reader
        // events are handled.
        if (descriptors.back().revents != 0) {
            break; // the swipes read so far are written already
        }
        reader.Dispatch();
    }
    // The exit status comes from the decoding; a swipe that lost keys counts as not decoded.
    return decoding.AllDecoded() ? ExitAllDecoded : ExitSomeNotDecoded;
}

int ListReaders(const OutputChannel& out, const InputPaths& paths) {
    // The list's form follows whether out is a terminal.
    out.Write(FormatReaderList(ListInputDevices(paths), out.IsTerminal() ? ReaderListForm::Terminal
                                                                         : ReaderListForm::Script));
    return ExitAllDecoded;
}

int AllowReader(UsbId id, const std::optional<std::string>& group, const OutputChannel& out,
                const OutputChannel& err) {
    if (group) {
        // A rule for a group that does not exist opens the reader to nobody.
        std::string problem;
        // The name's form is checked first, so the system is asked only about a valid name.
        if (!IsValidGroupName(*group)) {
            problem = "'" + *group + "' is not a group name";
        } else if (!GroupExists(*group, problem) && problem.empty()) {
            problem = "no such group '" + *group + "'";
        }
        if (!problem.empty()) {
            err.Write("tolvik-decode: " + problem + "\n");
            return ExitUsageOrInput;
        }
    }
    const std::string command = "sudo tolvik-decode --allow-reader " + FormatUsbId(id) +
                                (group ? " --group " + *group : std::string());
    // Without root, the command to run is shown instead.
    if (::geteuid() != 0) {
        err.Write("tolvik-decode: --allow-reader writes a udev rule and needs root:\n  " + command +
                  "\n");
        return ExitUsageOrInput;
    }
    // Tests name a folder of their own.
    const char* folder = std::getenv("TOLVIK_UDEV_RULES_DIR");
    // A set but empty variable counts as unset and leaves UdevRulesFolder in use.
    const std::string rules =
        folder != nullptr && *folder != '\0' ? folder : std::string(UdevRulesFolder);
    // This path is used only in the message; AddUdevRule gets the folder.
    const std::string file = (std::filesystem::path(rules) / UdevRuleFileName).string();
    UdevRuleChange change{};
    try {
        change = AddUdevRule(rules, id, group);
    } catch (const UdevRuleError& error) {
        err.Write(std::string("tolvik-decode: ") + error.what() + "\n");
        return ExitUsageOrInput;
    }
    // Any change other than Added or Replaced is reported as "already in".
    const char* done = change == UdevRuleChange::Added      ? "added to"
                       : change == UdevRuleChange::Replaced ? "replaced in"
                                                            : "already in";
    out.Write(UdevRuleLine(id, group) + "\n  " + done + " " + file + "\n");
    // With udev not running there is nothing to reload; the rule is written and the run succeeds.
    if (!UdevIsRunning()) {
        out.Write("udev is not running: the rule applies once it runs.\n");
        return ExitAllDecoded;
    }
    std::string problem;
    if (!ReloadUdevRules(problem)) {
        err.Write("tolvik-decode: " + problem + "\n");
        return ExitUsageOrInput;
    }
    return ExitAllDecoded;
}

} // namespace tolvik
