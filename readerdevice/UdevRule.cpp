#include "readerdevice/UdevRule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tolvik::readerdevice {

namespace {

// What every line of an id starts with: how the line is found again.
std::string RuleMatch(UsbId id) {
    const std::string text = FormatUsbId(id);
    return "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"" + text.substr(0, 4) +
           "\", ATTRS{idProduct}==\"" + text.substr(5, 4) + "\",";
}

std::string SystemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

void WriteAll(int fd, const std::string& text, const std::string& file) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw UdevRuleError(SystemError("cannot write " + file, errno));
        }
        done += std::size_t(written);
    }
}

} // namespace

bool IsValidGroupName(std::string_view name) {
    if (name.empty() || name.size() > 32) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-';
        if (!letter && (i == 0 || !other)) {
            return false;
        }
    }
    return true;
}

std::string UdevRuleLine(UsbId id, const std::optional<std::string>& group) {
    std::string line = RuleMatch(id);
    if (group) {
        line += " GROUP=\"" + *group + "\", MODE=\"0660\"";
    } else {
        line += " TAG+=\"uaccess\"";
    }
    return line;
}

UdevRuleChange AddUdevRule(const std::string& folder, UsbId id,
                           const std::optional<std::string>& group) {
    if (group && !IsValidGroupName(*group)) {
        throw UdevRuleError("'" + *group + "' is not a group name");
    }
    const std::string file = (std::filesystem::path(folder) / UdevRuleFileName).string();
    const std::string wanted = UdevRuleLine(id, group);
    const std::string match = RuleMatch(id);

    std::vector<std::string> lines;
    UdevRuleChange change = UdevRuleChange::Added;
    {
        std::error_code missing;
        const bool exists = std::filesystem::exists(file, missing);
        std::ifstream in(file);
        if (exists && !in) {
            throw UdevRuleError("cannot read " + file);
        }
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with(match)) {
                if (change == UdevRuleChange::Added) {
                    change = line == wanted ? UdevRuleChange::Unchanged : UdevRuleChange::Replaced;
                    lines.push_back(wanted);
                }
                continue; // no second line for one id
            }
            lines.push_back(line);
        }
    }
    if (change == UdevRuleChange::Unchanged) {
        return change;
    }
    if (change == UdevRuleChange::Added) {
        if (lines.empty()) {
            lines.push_back("# Card readers read by tolvik-decode and tolvik-reader "
                            "(tolvik-decode --allow-reader).");
        }
        lines.push_back(wanted);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }

    const std::string temporary = file + ".new";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        throw UdevRuleError(SystemError("cannot write " + temporary, errno));
    }
    try {
        WriteAll(fd, text, temporary);
        if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
            throw UdevRuleError(SystemError("cannot write " + temporary, errno));
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw UdevRuleError(SystemError("cannot write " + file, error));
    }
    return change;
}

} // namespace tolvik::readerdevice
