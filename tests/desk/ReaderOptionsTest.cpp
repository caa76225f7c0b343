// tolvik-reader's own options, as both programs take them.

#include "desk/ReaderOptions.h"

#include "desk/ReaderDeviceId.h"
#include "desk/TypeOptions.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tolvik;

namespace {

// The names desks' shortcuts and scripts already use: --reader names its device in each
// system's way, and only the Windows program lists the keyboards itself.
TEST(ReaderOptions, AreTheNamesInUseOnEachSystem) {
    // Each option is written as its name, then a space and its value name if it has one, then its
    // platform suffix; the Linux-only reader option gives "reader DEVICE (Linux)".
    std::vector<std::string> names;
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        // Indexed by the numeric value of Platforms, so index 0 must be the value for both
        // systems, 1 Linux and 2 Windows.
        const char* platforms[] = {"", " (Linux)", " (Windows)"};
        names.push_back(std::string(option.Name) + (option.ValueName.empty() ? "" : " ") +
                        std::string(option.ValueName) +
                        platforms[static_cast<int>(option.Platforms)]);
    }
    // The expected list fixes the order too; --reader appears twice, once per system, each with
    // its own value name.
    EXPECT_EQ(names,
              (std::vector<std::string>{"any-layout", "copy-on-read", "reader DEVICE (Linux)",
                                        "reader VVVV:PPPP (Windows)", "list-readers (Windows)",
                                        "type TEMPLATE", "type-delay MS"}));
}

// Indexes 0 and 1 rely on the order checked above.
TEST(ReaderOptions, HelpNamesWhereTheProgramTakesTheReadersKeysFrom) {
    const desk::TReaderOption& anyLayout = desk::ReaderOptions[0];
    EXPECT_EQ(desk::ReaderOptionHelp(anyLayout, "taken from Raw Input"),
              "Read the swipe right whatever keyboard layout is active (Thai, German, French, "
              "...): the reader's keys are taken from Raw Input.");
    // A help without the place is kept as it is.
    const desk::TReaderOption& copyOnRead = desk::ReaderOptions[1];
    EXPECT_EQ(desk::ReaderOptionHelp(copyOnRead, "taken from Raw Input"), copyOnRead.Help);
}

// What names a device in these tests: on Linux a node or an id, on Windows an id.
bool IsTestDevice(std::u16string_view value) {
    // Passed to FindReaderDeviceArgument as its device test: only this node path or text
    // ParseReaderDeviceId accepts counts, so "bogus", "" and "--any-layout" are refused.
    return value == u"/dev/input/event5" || desk::ParseReaderDeviceId(value).has_value();
}

// One argument list and what must be found: the value when --reader is there once and valid,
// otherwise an empty value, and the error text, empty when nothing is wrong.
struct ReaderArgumentCase {
    std::vector<std::u16string> arguments; // after the program's name
    std::u16string value;
    // "{not}" is replaced below by the platform's sentence, so one case list checks both systems'
    // wording.
    std::u16string error; // {not} for the platform's words before the value
};

TEST(ReaderOptions, TheReaderDeviceIsFoundOnceOrTheOptionIsNamedInTheError) {
    // The cases cover --reader absent, both spellings (separate and "="), a missing value at the
    // end, refused values, repeats in either spelling, the first error winning, "--" ending the
    // options, and "--readers" or "-reader" not counting as --reader.
    const ReaderArgumentCase cases[] = {
        {{}, u"", u""},
        {{u"--any-layout", u"file"}, u"", u""},
        {{u"--reader", u"/dev/input/event5"}, u"/dev/input/event5", u""},
        {{u"--copy-on-read", u"--reader=0c2e:0B61", u"--any-layout"}, u"0c2e:0B61", u""},
        {{u"--reader"}, u"", u"Missing value after '--reader'."},
        {{u"--any-layout", u"--reader"}, u"", u"Missing value after '--reader'."},
        {{u"--reader", u"bogus"}, u"", u"{not}'bogus'."},
        {{u"--reader="}, u"", u"{not}''."},
        // The next argument is the value, even where it looks like an option.
        {{u"--reader", u"--any-layout"}, u"", u"{not}'--any-layout'."},
        {{u"--reader", u"0c2e:0b61", u"--reader=0c2e:0b62"},
         u"",
         u"Option '--reader' given more than once."},
        {{u"--reader=0c2e:0b61", u"--reader", u"0c2e:0b61"},
         u"",
         u"Option '--reader' given more than once."},
        // The first thing wrong is told.
        {{u"--reader", u"bogus", u"--reader", u"0c2e:0b61"}, u"", u"{not}'bogus'."},
        // After "--" nothing is an option; a name that only starts so is another option.
        {{u"--", u"--reader", u"bogus"}, u"", u""},
        {{u"--reader=0c2e:0b61", u"--", u"--reader"}, u"0c2e:0b61", u""},
        {{u"--readers", u"bogus", u"-reader"}, u"", u""},
    };
    // Each platform's sentence ends in "not ", so the quoted value follows it; missing-value and
    // repeat errors are the same on both systems.
    const std::pair<desk::TReaderPlatforms, std::u16string> platforms[] = {
        {desk::TReaderPlatforms::Linux,
         u"--reader needs the card reader's device: an event node /dev/input/eventN, a link in "
         u"/dev/input/by-id/, or its USB id VVVV:PPPP (tolvik-decode --list-readers shows "
         u"them), not "},
        {desk::TReaderPlatforms::Windows,
         u"--reader needs the card reader's USB id as VVVV:PPPP, four hexadecimal digits each "
         u"(--list-readers shows them), not "},
    };
    // Every case runs under each platform, so both must find the same value from the same
    // arguments.
    for (const auto& [platform, notADevice] : platforms) {
        for (const ReaderArgumentCase& c : cases) {
            // The list starts with a program name, since FindReaderDeviceArgument is given the
            // whole command line.
            std::vector<std::u16string> arguments{u"tolvik-reader"};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            std::u16string error = c.error;
            if (error.starts_with(u"{not}")) {
                // Five is the length of "{not}": "{not}'bogus'." becomes the platform's sentence
                // followed by "'bogus'.".
                error.replace(0, 5, notADevice);
            }
            const desk::TReaderDeviceArgument found =
                desk::FindReaderDeviceArgument(arguments, platform, IsTestDevice);
            EXPECT_EQ(found.Value, c.value) << testing::PrintToString(arguments);
            EXPECT_EQ(found.Error, error) << testing::PrintToString(arguments);
        }
    }
}

// --type and --type-delay, for both windows: a template read at start, every error a usage
// error that names the option.
TEST(TypeOptions, AreReadWithTheirErrors) {
    using Text = std::optional<std::u16string>;
    // Template and Delay are the option values as given, nullopt when the option is absent; Reader
    // tells whether --reader was given; an empty DelayMs means no options may come back.
    struct Case {
        Text Template, Delay;
        bool Reader;
        std::optional<int> DelayMs; // none: no options
        std::string Error;
    };
    // Without --type-delay the delay is 15 ms; 0 and 1000 are the bounds taken; --type needs
    // --reader, and --type-delay needs --type; the template's own errors are the last three.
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
        // Only the start of the error is compared, so the expected text is a prefix: for "-1"
        // anything after "between keys" is left free.
        EXPECT_EQ(parse.Error.substr(0, c.Error.size()), c.Error);
        // Keeps an empty expected prefix from matching every error: empty expected means no error
        // at all.
        EXPECT_EQ(parse.Error.empty(), c.Error.empty()) << parse.Error;
        // An assertion, so the dereferences below never run on an empty optional.
        ASSERT_EQ(parse.Options.has_value(), c.DelayMs.has_value()) << parse.Error;
        if (parse.Options) {
            EXPECT_EQ(parse.Options->DelayMs, *c.DelayMs);
            // The template kept must equal what ParseTypeTemplate makes of the same text.
            EXPECT_EQ(parse.Options->Template, *desk::ParseTypeTemplate(*c.Template).Template);
        }
    }
}

// The two options found among the arguments as --reader is: once each, with a value.
TEST(TypeOptions, AreFoundAmongTheArguments) {
    // Each list starts with a program name, "p". After "--" nothing is looked at, so "{BOGUS}"
    // there raises nothing, and a template error is told even with --reader after it.
    const std::vector<std::pair<std::vector<std::u16string>, std::string>> cases = {
        {{u"p", u"--reader", u"x", u"--type", u"{ID}", u"--type-delay=30"}, ""},
        {{u"p", u"--type={ID}", u"--", u"--type", u"{BOGUS}"}, ""},
        {{u"p", u"--type", u"{ID}", u"--type", u"{NAME}"}, "Option '--type' given more than once."},
        {{u"p", u"--type-delay", u"5", u"--type-delay=6", u"--type", u"{ID}"},
         "Option '--type-delay' given more than once."},
        {{u"p", u"--type"}, "Missing value after '--type'."},
        {{u"p", u"--type", u"{ID}", u"--type-delay"}, "Missing value after '--type-delay'."},
        {{u"p", u"--type", u"{ID", u"--reader", u"x"}, "--type: a \"{\" without its \"}\""},
    };
    for (const auto& [arguments, error] : cases) {
        // The reader flag is passed as true, so the "--type needs --reader" error never comes up
        // here.
        const desk::TTypeOptionsParse parse = desk::FindTypeOptions(arguments, true);
        EXPECT_EQ(parse.Error.substr(0, error.size()), error);
        EXPECT_EQ(parse.Error.empty(), error.empty()) << parse.Error;
        // Options come back exactly when there is no error.
        EXPECT_EQ(parse.Options.has_value(), error.empty());
    }
    // The first case again, to check that "--type-delay=30" gives a delay of 30 ms.
    const desk::TTypeOptionsParse found = desk::FindTypeOptions(
        {u"p", u"--reader", u"x", u"--type", u"{ID}", u"--type-delay=30"}, true);
    ASSERT_TRUE(found.Options);
    EXPECT_EQ(found.Options->DelayMs, 30);
}

} // namespace
