#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvik::reg {

// Why the register could not do what it was asked: each has its own short text, which the
// desk's "not recorded: <why>" and tolvik-register's messages name.
enum class RegisterProblem {
    Busy,           // another program held the register past the busy timeout
    DiskFull,       // the disk (or the file system's quota) is full
    ReadOnly,       // the file, its folder or its file system cannot be written
    NotARegister,   // another file: another database, random bytes, a cut-short register
    NewerRegister,  // a register of a later version of the program
    NetworkDrive,   // on a network file system, where SQLite's WAL does not work
    ErasurePending, // deleted rows may still be in the -wal until another program lets go
    NoFile,         // the file is not there, and was not to be made
    CannotOpen,     // the file could not be opened or made for another reason
    Failed,         // any other failure of SQLite
};

// "register busy past its timeout", "disk full", "read-only", "not a register",
// "made by a newer version", "on a network drive", "erasure pending", ...
std::string_view ProblemText(RegisterProblem problem);

// A register operation that failed, with its problem and what was found (SQLite's message,
// the system's, the file's name).
class RegisterFailure : public std::runtime_error {
public:
    RegisterFailure(RegisterProblem problem, const std::string& detail)
        : std::runtime_error(detail), FProblem(problem) {}

    RegisterProblem Problem() const { return FProblem; }

private:
    RegisterProblem FProblem;
};

} // namespace tolvik::reg
