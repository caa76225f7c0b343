#pragma once

#include <QStringList>

namespace tolvik {

// Exit statuses of tolvik-decode.
enum DecodeExitStatus {
    ExitAllDecoded = 0,
    ExitSomeNotDecoded = 1, // a swipe was incomplete or failed; all were still reported
    ExitUsageOrInput = 2,   // a usage error, an input that could not be read, or output
                            // that could not be written
};

// Runs tolvik-decode on the application's arguments (program name first) and returns its
// exit status. --help and --version print and end the process, as Qt's parser does.
// Needs a QCoreApplication.
int RunDecodeCommand(const QStringList& arguments);

} // namespace tolvik
