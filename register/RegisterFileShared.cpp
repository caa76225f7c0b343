/*
 * Helpers shared by both systems' register file preparation: splitting the folder off a path, and
 * judging an existing file as empty or as a register by its header and size.
 */
#include "register/RegisterFileShared.h"

#include "register/RegisterHeader.h"
#include "register/RegisterProblem.h"

namespace tolvik::reg {

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    if (slash == std::string::npos) {
        return {};
    }
    // A slash at index 0 keeps the root. For example, "/a.db" gives "/", while "dir/a.db" gives
    // "dir".
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

int CheckExistingFile(std::string_view header, std::uint64_t fileSize, bool walHasContent,
                      int newestVersion, bool& empty) {
    empty = fileSize == 0;
    if (empty) {
        // A database of SQLite's WAL whose pages are all still in its -wal.
        if (walHasContent) {
            throw RegisterFailure(RegisterProblem::NotARegister,
                                  "an empty file whose -wal holds another database");
        }
        // An empty file with no -wal content has no schema yet: version 0, with empty set.
        return 0;
    }
    return CheckRegisterHeader(header, fileSize, newestVersion);
}

} // namespace tolvik::reg
