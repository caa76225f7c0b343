// tolvik-register: the desk register's rows exported, listed and deleted.
#include "register/RegisterClock.h"
#include "registertool/RegisterCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteAll(std::FILE* stream, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

int Run(const std::vector<std::string>& arguments) {
    const tolvik::reg::SystemRegisterClock clock;
    const tolvik::reg::CommandStreams streams{
        [](std::string_view bytes) { return WriteAll(stdout, bytes); },
        [](std::string_view bytes) { WriteAll(stderr, bytes); }};
    return tolvik::reg::RunRegisterCommand(arguments, streams, clock);
}

} // namespace

#ifdef _WIN32

#include "cardreader/TextEncoding.h"

#include <fcntl.h>
#include <io.h>

// The command line in UTF-16, as Windows keeps it, handed on in UTF-8; the output in binary,
// so that the CSV's CR LF and UTF-8 reach a file as they are.
int wmain(int argc, wchar_t* argv[]) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(tolvik::ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
    }
    return Run(arguments);
}

#else

int main(int argc, char* argv[]) {
    return Run(std::vector<std::string>(argv, argv + argc));
}

#endif
