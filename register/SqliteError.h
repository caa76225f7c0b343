#pragma once

#include <stdexcept>
#include <string>

namespace tolvik::reg {

// A failed call of SQLite's C API: its result code, the extended one, the operating system's
// error number of the last failed I/O (errno on Linux, GetLastError on Windows; 0 if none)
// and SQLite's message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, int extendedCode, int systemError, const std::string& message)
        : std::runtime_error(message), FCode(code), FExtendedCode(extendedCode),
          FSystemError(systemError) {}

    int Code() const { return FCode; }
    int ExtendedCode() const { return FExtendedCode; }
    int SystemError() const { return FSystemError; }

private:
    int FCode;
    int FExtendedCode;
    int FSystemError;
};

} // namespace tolvik::reg
