#pragma once

#include <string>

namespace tolvik::reg {

// Who and where, in UTF-8, for the register's rows and audit trail.

// The account the program runs under: Linux getpwuid(geteuid()) (the number when it has no
// name), Windows GetUserNameW.
std::string SystemUserName();

// The computer's name, the desk's name unless it is given: Linux gethostname, Windows
// GetComputerNameExW (the DNS host name).
std::string ComputerName();

// The register's file when none is given: $XDG_DATA_HOME/tolvik/register.sqlite
// (~/.local/share/tolvik/register.sqlite without it) on Linux,
// %LOCALAPPDATA%\Tolvik\register.sqlite on Windows. Empty when neither can be found.
std::string DefaultRegisterPath();

} // namespace tolvik::reg
