/*
 * Reads a file or standard input straight through POSIX descriptors. Open and OpenStandardInput
 * each close whatever was open before. FOwned marks whether the descriptor is this object's to
 * close, so standard input is never closed.
 */
#include "tools/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvik {

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (FOwned && FDescriptor >= 0) {
        ::close(FDescriptor);
    }
    FDescriptor = -1;
    FOwned = false;
}

void InputFile::OpenStandardInput() {
    Close();
    FDescriptor = STDIN_FILENO;
}

bool InputFile::Open(const std::string& path) {
    Close();
    int descriptor = -1;
    do {
        // The open is retried while a signal interrupts it; O_CLOEXEC keeps the descriptor out of
        // programs started later.
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        FError = std::strerror(errno);
        return false;
    }
    struct stat status {};
    // A folder opens for reading here, so it is caught by its mode and refused; if fstat itself
    // fails, the file is taken as it is.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        FError = "file to open is a directory";
        return false;
    }
    FDescriptor = descriptor;
    FOwned = true;
    return true;
}

std::ptrdiff_t InputFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        // Interrupted reads are retried; any other failure stores its text for Error() and gives
        // -1.
        const ssize_t count = ::read(FDescriptor, buffer, size);
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR) {
            FError = std::strerror(errno);
            return -1;
        }
    }
}

} // namespace tolvik
