// tolvik-decode: decodes swipe texts from files or standard input.
#include "tools/DecodeCommand.h"
#include "tools/StandardDescriptors.h"

#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // First of all: nothing may take the number of a closed standard descriptor.
    tolvik::HoldClosedStandardDescriptors();
    return tolvik::RunDecodeCommand(std::vector<std::string>(argv, argv + argc));
}
