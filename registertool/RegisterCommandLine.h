#pragma once

#include "register/RegisterFilter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::reg {

// What tolvik-register was asked, from its command line (UTF-8 arguments, the program's
// name first).
struct RegisterCommandLine {
    enum class Command { Help, Version, Export, List, Delete, Purge, Set, Audit };

    Command command = Command::Help;
    std::string file;               // --file, empty for the default
    RegisterFilter filter;          // export, list; delete --search
    bool byteOrderMark = false;     // export --bom
    std::vector<std::int64_t> rows; // delete --row
    bool yes = false;               // delete --search ... --yes
    int olderThanDays = -1;         // purge
    std::optional<int> keepDays;    // set
    std::optional<bool> fullId;     // set
};

// The command line, or the usage error's message in error (then none).
std::optional<RegisterCommandLine>
ParseRegisterCommandLine(const std::vector<std::string>& arguments, std::string& error);

// The text of --help.
extern const char* const RegisterUsage;

} // namespace tolvik::reg
