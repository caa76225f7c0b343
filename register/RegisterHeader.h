#pragma once

#include <cstdint>
#include <string_view>

namespace tolvik::reg {

// The register's own mark in its SQLite header (application_id): "TlvR".
inline constexpr std::uint32_t RegisterApplicationId = 0x546C7652;

// An SQLite header is the first 100 bytes of the file.
inline constexpr std::size_t HeaderSize = 100;

// Checks the first bytes of an existing file that is not empty, before SQLite writes
// anything to it, and gives the register's schema version (user_version). Throws
// RegisterFailure: NotARegister for another SQLite database (another application_id), any
// other bytes, or a register cut short (shorter than the pages its header counts, or not
// whole pages); NewerRegister for a version above newestVersion. header: the file's first
// bytes (up to HeaderSize); fileSize: its size in bytes.
int CheckRegisterHeader(std::string_view header, std::uint64_t fileSize, int newestVersion);

} // namespace tolvik::reg
