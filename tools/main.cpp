// tolvik-decode: decodes swipe texts from files or standard input.
#include "tools/DecodeCommand.h"

#include <string>
#include <vector>

#ifdef _WIN32

#include "cardreader/TextEncoding.h"

// The command line in UTF-16, as Windows keeps it, so that any file name reaches the decoder;
// handed on in UTF-8.
int wmain(int argc, wchar_t* argv[]) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(tolvik::ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
    }
    return tolvik::RunDecodeCommand(arguments);
}

#else

#include "tools/StandardDescriptors.h"

int main(int argc, char* argv[]) {
    // First of all: nothing may take the number of a closed standard descriptor.
    tolvik::HoldClosedStandardDescriptors();
    return tolvik::RunDecodeCommand(std::vector<std::string>(argv, argv + argc));
}

#endif
