#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tolvik::reg {

// Whether a folder is on a network file system (true), where SQLite's WAL, which shares
// memory between the programs of one host, cannot work.
using NetworkFileSystemCheck = std::function<bool(const std::string& folder)>;

// The system's answer: Linux asks statfs for the file system's type; Windows
// GetDriveTypeW of the folder's volume, and a UNC path (\\server\share) is one.
bool IsOnNetworkFileSystem(const std::string& folder);

// The network file systems among Linux's statfs types (NFS, SMB/CIFS, AFS, Coda, 9p, Ceph,
// GFS2, OCFS2, Lustre, ...).
bool IsNetworkFileSystemType(std::int64_t type);

// What making ready the register's file found.
struct RegisterFileFacts {
    bool created = false;  // made now, for its user alone
    bool narrowed = false; // it could be read or written by others, and now only by its user
    bool empty = false;    // 0 bytes (made now, or before): to become a register
    int schemaVersion = 0; // of a register (not empty)
};

// Makes the register's file ready for SQLite, writing nothing to an existing file:
// refused on a network file system (check), or when it is a symbolic link or no regular
// file. A missing file is made when create is set (in a folder made for the user alone when
// that is missing too: 0700 on Linux, an access list for the user alone on Windows, which
// SQLite's -wal and -shm then inherit), with O_CREAT|O_EXCL|O_NOFOLLOW and 0600 (on Windows
// CREATE_NEW with the user's access list). An existing file is read, not written: its
// access is narrowed to its user when wider, then a file that is not empty must be a
// register of a version up to newestVersion (CheckRegisterHeader); an empty one with a -wal
// of its own holds another database. Throws RegisterFailure.
RegisterFileFacts PrepareRegisterFile(const std::string& path, bool create,
                                      const NetworkFileSystemCheck& check, int newestVersion);

// Narrows SQLite's -wal and -shm beside the register to its user alone, where they are
// wider: SQLite gives them the register's mode on Linux, and on Windows they inherit their
// folder's access, which is the user's alone only in a folder the register made. Throws
// RegisterFailure when they cannot be narrowed.
void NarrowCompanionFiles(const std::string& path);

} // namespace tolvik::reg
