/*
 * Runs udevadm twice, each as a child started by posix_spawn and waited for: first to reload the
 * rules, then to replay change events on the input subsystem. The second runs only when the first
 * succeeded, and the first failure's text is left in problem.
 */
#include "readerdevice/UdevReload.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tolvik::readerdevice {

namespace {

// udevadm from the system's own folders, never through PATH: this runs as root.
std::string Udevadm() {
    for (const char* path :
         {"/usr/bin/udevadm", "/bin/udevadm", "/usr/sbin/udevadm", "/sbin/udevadm"}) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

bool Run(const std::string& program, std::vector<std::string> arguments, std::string& problem) {
    std::vector<char*> argv;
    // The program's path becomes argv[0], and argv points into the buffers of arguments, so
    // arguments must outlive the spawn; command joins them only for messages.
    arguments.insert(arguments.begin(), program);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::string command;
    for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
        command += (i == 0 ? "" : " ") + arguments[i];
    }
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        problem = command + ": " + std::strerror(error);
        return false;
    }
    int status = 0;
    // A wait interrupted by a signal is retried instead of reported as a failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            problem = command + ": " + std::strerror(errno);
            return false;
        }
    }
    // A child killed by a signal or exiting nonzero counts as a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = command + " failed";
        return false;
    }
    return true;
}

} // namespace

bool ReloadUdevRules(std::string& problem) {
    const std::string udevadm = Udevadm();
    if (udevadm.empty()) {
        problem = "udevadm is not installed";
        return false;
    }
    return Run(udevadm, {"control", "--reload"}, problem) &&
           Run(udevadm, {"trigger", "--action=change", "--subsystem-match=input"}, problem);
}

} // namespace tolvik::readerdevice
