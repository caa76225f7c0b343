// tolvik-reader's own options, as both programs take them.

#include "desk/ReaderOptions.h"

#include "desk/TypeOptions.h"

#include <gtest/gtest.h>
#include <optional>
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
                                        "reader VVVV:PPPP (Windows)", "list-readers (Windows)",
                                        "type TEMPLATE", "type-delay MS"}));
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

// --type and --type-delay, for both windows: a template read at start, every error a usage
// error that names the option.
TEST(TypeOptions, AreReadWithTheirErrors) {
    using Text = std::optional<std::u16string>;
    struct Case {
        Text Template, Delay;
        bool Reader;
        std::optional<int> DelayMs; // none: no options
        std::string Error;
    };
    const Case cases[] = {
        {{}, {}, true, {}, ""},
        {{}, {}, false, {}, ""},
        {u"{NAME}{ENTER}", {}, true, 15, ""},
        {u"{NAME}{ENTER}", u"100", true, 100, ""},
        {u"{NAME}", u"0", true, 0, ""},
        {u"{NAME}", u"1000", true, 1000, ""},
        {u"{NAME}", {}, false, {}, "--type needs --reader"},
        {{}, u"20", true, {}, "--type-delay goes with --type TEMPLATE"},
        {u"{NAME}",
         u"1001",
         true,
         {},
         "--type-delay takes the milliseconds between keys, 0 to 1000, not '1001'"},
        {u"{NAME}", u"-1", true, {}, "--type-delay takes the milliseconds between keys"},
        {u"{NAME}", u"", true, {}, "--type-delay takes the milliseconds between keys"},
        {u"{NAME}", u"15ms", true, {}, "--type-delay takes the milliseconds between keys"},
        {u"{NAME}{FOO}", {}, true, {}, "--type: unknown placeholder or key {FOO}"},
        {u"{NAME", {}, true, {}, "--type: a \"{\" without its \"}\""},
        {u"", {}, true, {}, "--type: an empty template types nothing"},
    };
    for (const Case& c : cases) {
        const desk::TTypeOptionsParse parse = desk::ParseTypeOptions(c.Template, c.Delay, c.Reader);
        EXPECT_EQ(parse.Error.substr(0, c.Error.size()), c.Error);
        EXPECT_EQ(parse.Error.empty(), c.Error.empty()) << parse.Error;
        ASSERT_EQ(parse.Options.has_value(), c.DelayMs.has_value()) << parse.Error;
        if (parse.Options) {
            EXPECT_EQ(parse.Options->DelayMs, *c.DelayMs);
            EXPECT_EQ(parse.Options->Template, *desk::ParseTypeTemplate(*c.Template).Template);
        }
    }
}

} // namespace
