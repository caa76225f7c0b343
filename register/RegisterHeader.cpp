/*
 * Validates an existing file's first 100 bytes before SQLite writes to it. It checks SQLite's
 * magic text, the register's application id, a sane page size, a length of whole pages covering
 * the counted pages, and a schema version from 1 up to newestVersion. Every mismatch throws
 * RegisterFailure.
 */
#include "register/RegisterHeader.h"

#include "register/RegisterProblem.h"

#include <string>

namespace tolvik::reg {

namespace {

// Reads count bytes from offset at, most significant first. For example, bytes 0x10 0x00 with
// count 2 give 4096.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

[[noreturn]] void NotARegister(const char* why) {
    throw RegisterFailure(RegisterProblem::NotARegister, why);
}

} // namespace

int CheckRegisterHeader(std::string_view header, std::uint64_t fileSize, int newestVersion) {
    constexpr std::string_view magic{"SQLite format 3\0", 16};
    if (header.size() < HeaderSize || header.substr(0, magic.size()) != magic) {
        NotARegister("not an SQLite database");
    }
    if (BigEndian(header, 68, 4) != RegisterApplicationId) {
        NotARegister("an SQLite database of another program");
    }
    std::uint32_t pageSize = BigEndian(header, 16, 2);
    // The 2-byte field cannot hold 65536, so 1 stands for it.
    if (pageSize == 1) {
        pageSize = 65536;
    }
    // Accepts only powers of two from 512 up. For example, 4096 & 4095 is 0, while 3000 & 2999 is
    // not.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        NotARegister("a damaged SQLite header");
    }
    // The page count in the header holds when the change counter matches its own.
    const std::uint32_t pages = BigEndian(header, 28, 4);
    const bool pagesValid = pages != 0 && BigEndian(header, 24, 4) == BigEndian(header, 92, 4);
    // For example, with 4096-byte pages and a valid count of 3, a file of 8192 bytes is cut short,
    // and one of 10000 bytes is not whole pages.
    if (fileSize % pageSize != 0 || (pagesValid && fileSize < std::uint64_t(pages) * pageSize)) {
        NotARegister("a register cut short");
    }
    // Read as signed, so a field with its top bit set is negative and fails the check below.
    const auto version = std::int32_t(BigEndian(header, 60, 4));
    if (version < 1) {
        NotARegister("a register without its schema");
    }
    if (version > newestVersion) {
        throw RegisterFailure(RegisterProblem::NewerRegister,
                              "a register of schema version " + std::to_string(version) +
                                  ", newer than this program's " + std::to_string(newestVersion));
    }
    return version;
}

} // namespace tolvik::reg
