#pragma once

#include "tools/CommandLineParser.h"

#include <string>
#include <vector>

namespace tolvik {

// Exit statuses of tolvik-decode.
enum DecodeExitStatus {
    ExitAllDecoded = 0,
    ExitSomeNotDecoded = 1, // a swipe was incomplete or failed; all were still reported
    ExitUsageOrInput = 2,   // a usage error, an input that could not be read, output that
                            // could not be written, or memory that ran out
};

// The options of tolvik-decode, in the order of its help.
std::vector<CommandLineOption> DecodeCommandOptions();

// Runs tolvik-decode on the program's arguments (its name first, each in UTF-8 on Windows
// and as given elsewhere) and returns its exit status.
int RunDecodeCommand(const std::vector<std::string>& arguments);

} // namespace tolvik
