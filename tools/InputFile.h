#pragma once

#include "tools/InputSource.h"

#include <string>

namespace tolvik {

// A file or the standard input, read with the system's own reads (read(2), ReadFile) into
// the caller's buffer: no buffer of its own.
class InputFile : public InputSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    // Reads the program's standard input (not closed at the end).
    void OpenStandardInput();
    // Opens the file at path (UTF-8 on Windows, the bytes as given elsewhere) for reading;
    // false, with Error(), when it cannot be opened or is a folder.
    bool Open(const std::string& path);

    std::ptrdiff_t Read(char* buffer, std::size_t size) override;
    std::string Error() const override { return FError; }

private:
    void Close();

#ifdef _WIN32
    void* FHandle = nullptr;
#else
    int FDescriptor = -1;
#endif
    bool FOwned = false;
    std::string FError;
};

} // namespace tolvik
