/*
 * Readies the register's SQLite file on POSIX systems. PrepareRegisterFile refuses a network file
 * system, then takes one of two paths. It either creates the file exclusively, with mode 0600, in
 * folders made 0700, or opens the existing file read-only, requires a regular file, and reads its
 * header for CheckExistingFile; only then does it strip group and other access. Failures throw
 * RegisterFailure, with the problem chosen from errno, and Descriptor closes the descriptors on
 * every path.
 */
#include "register/RegisterFile.h"
#include "register/RegisterFileShared.h"
#include "register/RegisterHeader.h"
#include "register/RegisterProblem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tolvik::reg {

namespace {

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : FFd(fd) {}
    ~Descriptor() {
        if (FFd >= 0) {
            ::close(FFd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Sorts errno values into the register's problems; any value not listed is CannotOpen.
RegisterProblem ProblemOfErrno(int error) {
    switch (error) {
    case ENOENT:
        return RegisterProblem::NoFile;
    case EACCES:
    case EPERM:
    case EROFS:
        return RegisterProblem::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return RegisterProblem::DiskFull;
    default:
        return RegisterProblem::CannotOpen;
    }
}

[[noreturn]] void FailErrno(int error, const std::string& what) {
    throw RegisterFailure(ProblemOfErrno(error), what + ": " + std::strerror(error));
}

// The nearest folder of path that exists ("." for a bare name).
std::string ExistingFolder(std::string folder) {
    struct stat facts {};
    // Climbs folder by folder until stat succeeds; when nothing remains, the current folder "."
    // stands in.
    while (!folder.empty() && ::stat(folder.c_str(), &facts) != 0) {
        folder = FolderOf(folder);
    }
    return folder.empty() ? std::string(".") : folder;
}

// Makes folder and the folders above it that are missing, for the user alone.
void MakeFolders(const std::string& folder) {
    // Stopping at the root or at an empty name ends the recursion.
    if (folder.empty() || folder == "/") {
        return;
    }
    struct stat facts {};
    if (::stat(folder.c_str(), &facts) == 0) {
        return;
    }
    MakeFolders(FolderOf(folder));
    if (::mkdir(folder.c_str(), 0700) != 0) {
        // Another process may have made the folder since the stat; that is not a failure.
        if (errno == EEXIST) {
            return;
        }
        FailErrno(errno, "cannot make the folder " + folder);
    }
    // 0700 whatever the umask, which could take the user's own access too.
    if (::chmod(folder.c_str(), 0700) != 0) {
        FailErrno(errno, "cannot set the access of " + folder);
    }
}

// lstat judges a -wal symbolic link by itself, not its target; a missing -wal counts as empty.
bool WalHasContent(const std::string& path) {
    struct stat facts {};
    return ::lstat((path + "-wal").c_str(), &facts) == 0 && facts.st_size > 0;
}

} // namespace

bool IsNetworkFileSystemType(std::int64_t type) {
    switch (type) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x5346414F: // AFS
    case 0x6B414653: // kAFS
    case 0x73757245: // Coda
    case 0x564C:     // NCP
    case 0x01021997: // 9p (v9fs)
    case 0x00C36400: // Ceph
    case 0x01161970: // GFS2
    case 0x7461636F: // OCFS2
    case 0x0BD00BD0: // Lustre
    case 0x47504653: // GPFS
    case 0x013111A8: // IBRIX
        return true;
    default:
        return false;
    }
}

// A failing statfs counts as a local file system, so the caller goes on.
bool IsOnNetworkFileSystem(const std::string& folder) {
    struct statfs facts {};
    return ::statfs(folder.c_str(), &facts) == 0 && IsNetworkFileSystemType(facts.f_type);
}

RegisterFileFacts PrepareRegisterFile(const std::string& path, bool create,
                                      const NetworkFileSystemCheck& check, int newestVersion) {
    const std::string folder = FolderOf(path);
    // When creating, the folder may not exist yet, so the check runs on the nearest folder that
    // does.
    if (check(ExistingFolder(folder))) {
        throw RegisterFailure(RegisterProblem::NetworkDrive, path + " is on a network file system");
    }
    RegisterFileFacts facts;
    if (create) {
        MakeFolders(folder);
        // O_EXCL with O_NOFOLLOW fails on any existing name, a symbolic link included, so nothing
        // is truncated or followed.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const Descriptor made(fd);
            // The umask takes bits away from 0600 only; a umask that took the user's own is
            // undone, so that the user can write the register.
            if (::fchmod(fd, 0600) != 0) {
                FailErrno(errno, "cannot set the access of " + path);
            }
            facts.created = facts.empty = true;
            return facts;
        }
        // EEXIST falls through to opening the existing file, as when create is unset.
        if (errno != EEXIST) {
            FailErrno(errno, "cannot make " + path);
        }
    }
    // O_NONBLOCK keeps open from waiting on a FIFO, and O_NOCTTY keeps a terminal from becoming
    // the controlling one; the S_ISREG test below rejects both.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW gives when the last component is a symbolic link.
        if (errno == ELOOP) {
            throw RegisterFailure(RegisterProblem::CannotOpen, path + " is a symbolic link");
        }
        FailErrno(errno, "cannot open " + path);
    }
    const Descriptor file(fd);
    struct stat stats {};
    if (::fstat(fd, &stats) != 0) {
        FailErrno(errno, "cannot read " + path);
    }
    if (!S_ISREG(stats.st_mode)) {
        throw RegisterFailure(RegisterProblem::NotARegister, path + " is not a file");
    }
    char header[HeaderSize];
    std::size_t got = 0;
    // Short reads and EINTR are retried; a short file leaves got below HeaderSize, and an empty
    // one leaves it at 0.
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            FailErrno(errno, "cannot read " + path);
        }
        if (n == 0) {
            break;
        }
        got += std::size_t(n);
    }
    // The size and whether -wal has content let CheckExistingFile tell a register-to-be from
    // another database's empty file.
    facts.schemaVersion =
        CheckExistingFile(std::string_view(header, got), std::uint64_t(stats.st_size),
                          WalHasContent(path), newestVersion, facts.empty);
    // A register (or an empty file) only: another file keeps its access too.
    if ((stats.st_mode & 077) != 0) {
        // Keeps the user's bits and drops the rest: 0644 becomes 0600, and 0755 becomes 0700.
        if (::fchmod(fd, stats.st_mode & 0700) != 0) {
            FailErrno(errno, "cannot narrow the access of " + path);
        }
        facts.narrowed = true;
    }
    return facts;
}

void NarrowCompanionFiles(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        const int fd = ::open(companion.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue; // not made (yet)
        }
        const Descriptor file(fd);
        struct stat stats {};
        // A failed fstat, a companion that is not a regular file, or one already narrow is left
        // alone; only a failed fchmod throws.
        if (::fstat(fd, &stats) == 0 && S_ISREG(stats.st_mode) && (stats.st_mode & 077) != 0 &&
            ::fchmod(fd, stats.st_mode & 0700) != 0) {
            FailErrno(errno, "cannot narrow the access of " + companion);
        }
    }
}

} // namespace tolvik::reg
