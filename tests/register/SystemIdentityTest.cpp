// Who and where the register's rows name, and where its file is by default.
#include "register/SystemIdentity.h"

#include "register/RegisterProblem.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tolvik::reg {
namespace {

// Sets an environment variable for the test's time, then puts back what it was.
class ScopedVariable {
public:
    // Copies the variable's earlier value before Set, because the pointer getenv returns may not
    // survive a later change to that variable; FOld stays empty when the variable was unset, so
    // the destructor removes it again.
    ScopedVariable(const char* name, const char* value) : FName(name) {
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(FOld ? FOld->c_str() : nullptr); }
    // Copying is deleted because each copy's destructor would restore the variable a second time.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const char* value) {
#ifdef _WIN32
        // Passing an empty value to _putenv_s removes the variable there, which matches unsetenv
        // on other systems.
        _putenv_s(FName, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv(FName, value, 1);
        } else {
            unsetenv(FName);
        }
#endif
    }

    // Only the caller's pointer is kept, so the name must outlive the object; the string literals
    // used here do.
    const char* FName;
    std::optional<std::string> FOld;
};

// Each inner block's ScopedVariable restores XDG_DATA_HOME when the block closes, so every case
// starts from the same outer state. An absolute XDG_DATA_HOME is used as it stands, while a
// relative one and an unset one both fall back to HOME plus .local/share.
TEST(SystemIdentity, TheDefaultRegister) {
#ifdef _WIN32
    const ScopedVariable data("LOCALAPPDATA", "C:\\Users\\desk\\AppData\\Local");
    EXPECT_EQ(DefaultRegisterPath(), "C:\\Users\\desk\\AppData\\Local\\Tolvik\\register.sqlite");
#else
    const ScopedVariable home("HOME", "/home/desk");
    {
        const ScopedVariable data("XDG_DATA_HOME", "/srv/desk-data");
        EXPECT_EQ(DefaultRegisterPath(), "/srv/desk-data/tolvik/register.sqlite");
    }
    {
        const ScopedVariable data("XDG_DATA_HOME", "relative/data"); // to be ignored
        EXPECT_EQ(DefaultRegisterPath(), "/home/desk/.local/share/tolvik/register.sqlite");
    }
    // Declared at function scope, so it is destroyed before home and restores the variable first.
    const ScopedVariable data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DefaultRegisterPath(), "/home/desk/.local/share/tolvik/register.sqlite");
#endif
}

// Only emptiness is checked, since the real names depend on the machine that runs the test.
TEST(SystemIdentity, TheAccountAndTheComputerHaveNames) {
    EXPECT_FALSE(SystemUserName().empty());
    EXPECT_FALSE(ComputerName().empty());
}

// Each enumerator is paired with its exact text, so a changed wording or a missing case fails by
// equality.
TEST(RegisterProblem, EachCauseIsNamed) {
    const struct {
        RegisterProblem problem;
        const char* text;
    } cases[] = {
        {RegisterProblem::Busy, "register busy past its timeout"},
        {RegisterProblem::DiskFull, "disk full"},
        {RegisterProblem::ReadOnly, "read-only"},
        {RegisterProblem::NotARegister, "not a register"},
        {RegisterProblem::NewerRegister, "a register of a newer version"},
        {RegisterProblem::NetworkDrive, "on a network drive"},
        {RegisterProblem::ErasurePending, "erasure pending"},
        {RegisterProblem::NoFile, "no register"},
        {RegisterProblem::CannotOpen, "cannot be opened"},
        {RegisterProblem::Failed, "register failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProblemText(c.problem), c.text);
    }
}

} // namespace
} // namespace tolvik::reg
