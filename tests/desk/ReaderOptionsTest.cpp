// tolvik-reader's own options, as both programs take them.

#include "desk/ReaderOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tolvik;

namespace {

// The names desks' shortcuts and scripts already use: --reader names its device in each
// system's way, and only the Windows program lists the keyboards itself.
TEST(ReaderOptions, AreTheNamesInUseOnEachSystem) {
    std::vector<std::string> names;
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        const char* platforms[] = {"", " (Linux)", " (Windows)"};
        names.push_back(std::string(option.Name) + (option.ValueName.empty() ? "" : " ") +
                        std::string(option.ValueName) +
                        platforms[static_cast<int>(option.Platforms)]);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"any-layout", "copy-on-read", "reader DEVICE (Linux)",
                                        "reader VVVV:PPPP (Windows)", "list-readers (Windows)"}));
}

TEST(ReaderOptions, HelpNamesWhereTheProgramTakesTheReadersKeysFrom) {
    const desk::TReaderOption& anyLayout = desk::ReaderOptions[0];
    EXPECT_EQ(desk::ReaderOptionHelp(anyLayout, "taken from Raw Input"),
              "Read the swipe right whatever keyboard layout is active (Thai, German, French, "
              "...): the reader's keys are taken from Raw Input.");
    // A help without the place is kept as it is.
    const desk::TReaderOption& copyOnRead = desk::ReaderOptions[1];
    EXPECT_EQ(desk::ReaderOptionHelp(copyOnRead, "taken from Raw Input"), copyOnRead.Help);
}

} // namespace
