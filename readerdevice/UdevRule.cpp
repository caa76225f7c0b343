#include "readerdevice/UdevRule.h"

#include "readerdevice/UdevRuleKeys.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

// One line of a rules file, without its line end; lineEnd is false for a last line that
// has none.
struct RulesFileLine {
    std::string_view text;
    bool lineEnd = true;
};

std::vector<RulesFileLine> SplitLines(std::string_view text) {
    std::vector<RulesFileLine> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back({text.substr(0, end), end != std::string_view::npos});
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The rules file's bytes, empty when there is none. Read through no symbolic link: the file
// is replaced by a rename, which would replace a link and leave the file it names unchanged.
std::string ReadRulesFile(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        struct stat status {};
        if (error == ENOENT) {
            return {};
        }
        if (error == ELOOP && ::lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            throw UdevRuleError(file + " is a symbolic link: it would be replaced by a file and "
                                       "the file it names left as it is; write the rule there "
                                       "by hand, or remove the link");
        }
        throw UdevRuleError(SystemError("cannot read " + file, error));
    }
    std::string text;
    struct stat status {};
    bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    char buffer[4096];
    while (regular) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw UdevRuleError(SystemError("cannot read " + file, error));
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, std::size_t(got));
    }
    ::close(fd);
    if (!regular) {
        throw UdevRuleError(file + " is not a regular file");
    }
    return text;
}

bool IsComment(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    return start != std::string_view::npos && line[start] == '#';
}

// Whether a line is one this program writes for the id, for the seat's user or a group.
bool IsOurLine(std::string_view line, UsbId id) {
    if (line == UdevRuleLine(id, std::nullopt)) {
        return true;
    }
    const std::string start = RuleMatch(id) + " GROUP=\"";
    constexpr std::string_view End = "\", MODE=\"0660\"";
    return line.size() > start.size() + End.size() && line.starts_with(start) &&
           line.ends_with(End) &&
           IsValidGroupName(line.substr(start.size(), line.size() - start.size() - End.size()));
}

// Writes the file whole: a new file beside it, renamed over it.
void ReplaceRulesFile(const std::string& file, const std::string& text) {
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

std::string UdevRuleMarker(UsbId id) {
    return "# Written by tolvik-decode --allow-reader " + FormatUsbId(id);
}

UdevRuleChange AddUdevRule(const std::string& folder, UsbId id,
                           const std::optional<std::string>& group) {
    if (group && !IsValidGroupName(*group)) {
        throw UdevRuleError("'" + *group + "' is not a group name");
    }
    const std::string file = (std::filesystem::path(folder) / UdevRuleFileName).string();
    const std::string wanted = UdevRuleLine(id, group);
    const std::string marker = UdevRuleMarker(id);
    const std::string content = ReadRulesFile(file);
    const std::vector<RulesFileLine> lines = SplitLines(content);

    // The id's lines of ours, and no rule of anyone else's for it.
    std::vector<bool> ours(lines.size(), false);
    std::optional<std::size_t> first;
    for (std::size_t at = 0; at < lines.size();) {
        if (IsComment(lines[at].text)) {
            ++at;
            continue;
        }
        // As udev reads it: a rule goes on after a line that ends in a backslash, past
        // comments.
        std::string rule(lines[at].text);
        std::size_t next = at + 1;
        while (!rule.empty() && rule.back() == '\\') {
            rule.pop_back();
            while (next < lines.size() && IsComment(lines[next].text)) {
                ++next;
            }
            if (next == lines.size()) {
                break;
            }
            rule += lines[next++].text;
        }
        if (NamesUsbId(ParseUdevRuleKeys(rule), id)) {
            if (next != at + 1 || !IsOurLine(lines[at].text, id)) {
                throw UdevRuleError(file + ": a rule for " + FormatUsbId(id) +
                                    " not written by tolvik-decode is at line " +
                                    std::to_string(at + 1) + "; edit it by hand");
            }
            ours[at] = true;
            first = first.value_or(at);
        }
        at = next;
    }
    if (first && lines[*first].text == wanted) {
        return UdevRuleChange::Unchanged;
    }

    std::string text;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (lines[at].text == marker && at + 1 < lines.size() && ours[at + 1]) {
            continue; // written again with its line
        }
        if (ours[at]) {
            if (at == *first) {
                text += marker + '\n' + wanted + '\n';
            }
            continue; // no second line for one id
        }
        text.append(lines[at].text);
        // A last line without its line end gets one only when a line follows.
        if (lines[at].lineEnd || (!first && at + 1 == lines.size())) {
            text += '\n';
        }
    }
    if (!first) {
        if (lines.empty()) {
            text += "# Card readers read by tolvik-decode and tolvik-reader "
                    "(tolvik-decode --allow-reader).\n";
        }
        text += marker + '\n' + wanted + '\n';
    }
    ReplaceRulesFile(file, text);
    return first ? UdevRuleChange::Replaced : UdevRuleChange::Added;
}

} // namespace tolvik::readerdevice
