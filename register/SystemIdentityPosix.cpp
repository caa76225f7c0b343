/*
 * Answers the register's identity questions on POSIX systems from the password database, the host
 * name and the XDG_DATA_HOME and HOME environment variables.
 */
#include "register/SystemIdentity.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tolvik::reg {

std::string SystemUserName() {
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and 16 KiB is used then.
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::string ComputerName() {
    char name[256] = {};
    // One byte fewer than the buffer is offered, so the zeroed last byte ends the name even when
    // gethostname truncates it.
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string DefaultRegisterPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // As XDG has it: a relative XDG_DATA_HOME is ignored.
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/tolvik/register.sqlite";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/tolvik/register.sqlite";
    }
    return {};
}

} // namespace tolvik::reg
