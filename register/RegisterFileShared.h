#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvik::reg {

// What both systems' PrepareRegisterFile share.

// The folder part of path ("" for a bare file name, "/" for a file at the root).
std::string FolderOf(const std::string& path);

// The facts of an existing file from its first bytes and its size (and whether a -wal beside
// it holds anything): empty, or a register's version; throws RegisterFailure as
// CheckRegisterHeader does.
int CheckExistingFile(std::string_view header, std::uint64_t fileSize, bool walHasContent,
                      int newestVersion, bool& empty);

} // namespace tolvik::reg
