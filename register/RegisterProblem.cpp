/*
 * Maps each RegisterProblem to the short text that failure messages show.
 */
#include "register/RegisterProblem.h"

namespace tolvik::reg {

std::string_view ProblemText(RegisterProblem problem) {
    switch (problem) {
    case RegisterProblem::Busy:
        return "register busy past its timeout";
    case RegisterProblem::DiskFull:
        return "disk full";
    case RegisterProblem::ReadOnly:
        return "read-only";
    case RegisterProblem::NotARegister:
        return "not a register";
    case RegisterProblem::NewerRegister:
        return "a register of a newer version";
    case RegisterProblem::NetworkDrive:
        return "on a network drive";
    case RegisterProblem::ErasurePending:
        return "erasure pending";
    case RegisterProblem::NoFile:
        return "no register";
    case RegisterProblem::CannotOpen:
        return "cannot be opened";
    // Failed shares the text after the switch with any value no case names.
    case RegisterProblem::Failed:
        break;
    }
    return "register failed";
}

} // namespace tolvik::reg
