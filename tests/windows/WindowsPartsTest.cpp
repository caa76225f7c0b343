// The program's parts that stand on Windows services alone, under Wine.

#include "desk/ReaderOptions.h"
#include "regional/UserDateSeparator.h"
#include "windows/ApplicationFont.h"
#include "windows/ReaderCommandLine.h"
#include "windows/ReaderMutex.h"
#include "windows/ThaiFace.h"
#include "windows/WideText.h"
#include "windows/Win32KeyboardLayout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <windows.h>

namespace tolvik::windows::test {
namespace {

// One layout id and the English language name expected for it; an empty Name means no name at all.
struct LanguageCase {
    const char16_t* LayoutId;
    const char16_t* Name;
};

class EnglishLanguageNames : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(EnglishLanguageNames, OfTheLayoutsLocale) {
    EXPECT_EQ(TWin32KeyboardLayout().EnglishLanguageName(GetParam().LayoutId), GetParam().Name);
}

// Both cases of hex digits (041E and 041e) give Thai. A string that is not a layout id, and the
// empty string, both give an empty name rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EnglishLanguageNames,
    ::testing::Values(LanguageCase{u"00000409", u"English"}, LanguageCase{u"0000041E", u"Thai"},
                      LanguageCase{u"0000041e", u"Thai"}, LanguageCase{u"00000407", u"German"},
                      LanguageCase{u"not a layout", u""}, LanguageCase{u"", u""}));

// The active layout depends on the system, so only its form is checked: exactly eight characters,
// each a hex digit in either case. ASSERT stops the test before the digit scan when the length is
// wrong.
TEST(Win32KeyboardLayout, TheActiveLayoutIsEightHexadecimalDigits) {
    const std::u16string id = TWin32KeyboardLayout().ActiveLayoutId();
    ASSERT_EQ(id.size(), 8u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    }));
}

// The faces the system offers, in any order, and the face ChooseFace must return.
struct FaceCase {
    std::vector<std::u16string> Available;
    std::u16string Chosen;
};

class FaceChoice : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceChoice, TakesTheFirstPreferenceTheSystemHas) {
    EXPECT_EQ(ChooseFace(ThaiFacePreferences(), GetParam().Available), GetParam().Chosen);
}

// The order of the available list does not decide the result: Tahoma is listed first in the first
// case, yet Leelawadee UI is chosen, so the preference list ranks it higher. Garuda and Kinnari
// lose to Loma. An empty list still yields Tahoma.
INSTANTIATE_TEST_SUITE_P(
    Systems, FaceChoice,
    ::testing::Values(FaceCase{{u"Tahoma", u"Leelawadee UI", u"Loma"}, u"Leelawadee UI"},
                      FaceCase{{u"Garuda", u"Loma", u"Kinnari"}, u"Loma"},
                      FaceCase{{u"Sarabun"}, u"Sarabun"}, FaceCase{{}, u"Tahoma"}));

// ThaiFaces depends on the fonts installed. ASSERT turns an empty list into a clear failure before
// find runs.
TEST(ThaiFace, TheChosenFaceDeclaresThai) {
    const std::vector<std::u16string> faces = ThaiFaces();
    ASSERT_FALSE(faces.empty()) << "no face with Thai on this system";
    EXPECT_NE(std::find(faces.begin(), faces.end(), ThaiTextFace()), faces.end());
}

TEST(ApplicationFont, IsTheFileBesideTheExecutableAndIsAdded) {
    const TApplicationFont font;
    wchar_t executable[MAX_PATH];
    GetModuleFileNameW(nullptr, executable, MAX_PATH);
    std::u16string folder(reinterpret_cast<const char16_t*>(executable));
    folder.resize(folder.find_last_of(u"\\/") + 1);
    EXPECT_EQ(font.Path(), folder + u"fontawesome-webfont.ttf");
    // The build puts the file beside the test program, as beside the program.
    EXPECT_GT(font.Added(), 0);
}

// GetLocaleInfoEx counts the terminating null, so any result above zero means success. The
// 8-character buffer is zero-filled, so the text is null-terminated before it is compared with
// UserDateSeparator.
TEST(UserDateSeparator, IsTheUsersSetting) {
    wchar_t separator[8] = {};
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDATE, separator, 8), 0);
    EXPECT_EQ(UserDateSeparator(), reinterpret_cast<const char16_t*>(separator));
    EXPECT_FALSE(UserDateSeparator().empty());
}

// Arguments start with the program's name. CopyOnRead and Error have defaults, so most cases list
// only the first three flags.
struct CommandLineCase {
    std::vector<std::u16string> Arguments;
    bool AnyLayout, Help, Version;
    bool CopyOnRead = false;
    std::u16string Error = u"";
};

class CommandLines : public ::testing::TestWithParam<CommandLineCase> {};

// All five fields are compared in every case, so an error case also fixes which flags parsing
// still set.
TEST_P(CommandLines, AreParsed) {
    const CommandLineCase& c = GetParam();
    const TReaderCommandLine line = ParseReaderCommandLine(c.Arguments);
    EXPECT_EQ(line.AnyLayout, c.AnyLayout);
    EXPECT_EQ(line.Help, c.Help);
    EXPECT_EQ(line.Version, c.Version);
    EXPECT_EQ(line.CopyOnRead, c.CopyOnRead);
    EXPECT_EQ(line.Error, c.Error);
}

// From the cases: "--any-layout=1" sets AnyLayout and also reports an error. "-help" is read as
// the short options h, e, l and p: Help is set, and the rest are listed in order as unknown.
// "--colour x -q" gives the plural message with both names stripped of dashes, while the plain "x"
// is ignored. "/any-layout" is quoted whole, slash and all. "--HELP" shows that names are
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLines,
    ::testing::Values(
        CommandLineCase{{u"tolvik-reader.exe"}, false, false, false},
        CommandLineCase{{u"tolvik-reader.exe", u"--any-layout"}, true, false, false},
        CommandLineCase{{u"tolvik-reader.exe", u"--help"}, false, true, false},
        CommandLineCase{{u"tolvik-reader.exe", u"-h"}, false, true, false},
        CommandLineCase{{u"tolvik-reader.exe", u"-?"}, false, true, false},
        CommandLineCase{{u"tolvik-reader.exe", u"/?"}, false, true, false},
        CommandLineCase{{u"tolvik-reader.exe", u"--version"}, false, false, true},
        CommandLineCase{{u"tolvik-reader.exe", u"-v"}, false, false, true},
        CommandLineCase{{u"tolvik-reader.exe", u"--copy-on-read"}, false, false, false, true},
        CommandLineCase{
            {u"tolvik-reader.exe", u"--copy-on-read", u"--any-layout"}, true, false, false, true},
        // Short options run together, as the Linux program takes them.
        CommandLineCase{{u"tolvik-reader.exe", u"-hv"}, false, true, true},
        // An argument that is no option is ignored, as on Linux; so is all after "--".
        CommandLineCase{{u"tolvik-reader.exe", u"notes.txt", u"-"}, false, false, false},
        CommandLineCase{{u"tolvik-reader.exe", u"--", u"--bogus"}, false, false, false},
        // The program's own name is no option.
        CommandLineCase{{u"--any-layout"}, false, false, false},
        // Wrong options, in the Linux program's words.
        CommandLineCase{{u"tolvik-reader.exe", u"--bogus"},
                        false,
                        false,
                        false,
                        false,
                        u"Unknown option 'bogus'."},
        CommandLineCase{{u"tolvik-reader.exe", u"--HELP"},
                        false,
                        false,
                        false,
                        false,
                        u"Unknown option 'HELP'."},
        CommandLineCase{{u"tolvik-reader.exe", u"--any-layout=1"},
                        true,
                        false,
                        false,
                        false,
                        u"Unexpected value after '--any-layout'."},
        CommandLineCase{{u"tolvik-reader.exe", u"--colour", u"x", u"-q"},
                        false,
                        false,
                        false,
                        false,
                        u"Unknown options: colour, q."},
        CommandLineCase{{u"tolvik-reader.exe", u"-help"},
                        false,
                        true,
                        false,
                        false,
                        u"Unknown options: e, l, p."},
        CommandLineCase{{u"tolvik-reader.exe", u"/any-layout"},
                        false,
                        false,
                        false,
                        false,
                        u"Unknown option '/any-layout'."}));

// --type and --type-delay take their values as --reader does; the desk reads them.
TEST(TypeOptions, AreTakenWithTheirValues) {
    // The template comes after '=' and the delay as the next argument. Its four braced items, two
    // fields and two keys, make four Steps.
    const TReaderCommandLine line =
        ParseReaderCommandLine({u"tolvik-reader.exe", u"--reader", u"845E:0002",
                                u"--type={NAME}{TAB}{ID}{ENTER}", u"--type-delay", u"40"});
    EXPECT_EQ(line.Error, u"");
    // ASSERT, because the next lines dereference Type.
    ASSERT_TRUE(line.Type);
    EXPECT_EQ(line.Type->DelayMs, 40);
    EXPECT_EQ(line.Type->Template.Steps.size(), 4u);
    // Each wrong line must both leave Type empty and give its exact error. A valid template
    // without --reader is refused, and so is a date pattern letter outside the listed ones. A
    // --type with nothing after it is missing its value.
    for (const auto& [arguments, error] :
         {std::pair<std::vector<std::u16string>, std::u16string>{
              {u"tolvik-reader.exe", u"--type", u"{NAME}"},
              u"--type needs --reader: with this window in front there is no other program to "
              u"type into."},
          {{u"tolvik-reader.exe", u"--reader", u"845E:0002", u"--type", u"{BIRTH:Q}"},
           u"--type: {BIRTH:Q}: \"Q\" is no date pattern letter (DD, MM, YYYY, YY, BBBB)."},
          {{u"tolvik-reader.exe", u"--reader", u"845E:0002", u"--type"},
           u"Missing value after '--type'."}}) {
        const TReaderCommandLine wrong = ParseReaderCommandLine(arguments);
        EXPECT_EQ(wrong.Error, error);
        EXPECT_FALSE(wrong.Type);
    }
}

// Reader is nullopt both when no reader is given and when any error is reported, even where the id
// itself parsed.
struct ReaderOptionCase {
    std::vector<std::u16string> Arguments;
    std::optional<desk::TReaderDeviceId> Reader;
    std::u16string Error = u"";
    bool ListReaders = false;
};

class ReaderOptions : public ::testing::TestWithParam<ReaderOptionCase> {};

TEST_P(ReaderOptions, AreParsed) {
    const ReaderOptionCase& c = GetParam();
    const TReaderCommandLine line = ParseReaderCommandLine(c.Arguments);
    EXPECT_EQ(line.Reader, c.Reader);
    EXPECT_EQ(line.Error, c.Error);
    EXPECT_EQ(line.ListReaders, c.ListReaders);
}

// A vendor and product pair used as a valid reader id throughout these tests; its text form is
// 845E:0002.
constexpr desk::TReaderDeviceId WinesKeyboard{0x845e, 0x0002};

// Builds the expected message for a rejected --reader value, quoting it as given; e.g.
// NotAnId(u"845E") ends with "not '845E'.".
std::u16string NotAnId(const std::u16string& value) {
    return u"--reader needs the card reader's USB id as VVVV:PPPP, four hexadecimal digits each "
           u"(--list-readers shows them), not '" +
           value + u"'.";
}

// Hex digits are accepted in either case, with the value after a space or '='. "--reader=" takes
// the empty string as its value, so the following "845E:0002" is only an ignored argument. A
// second --reader clears Reader even though both ids are valid. "--list-readers=1" still sets
// ListReaders alongside its error.
INSTANTIATE_TEST_SUITE_P(
    Options, ReaderOptions,
    ::testing::Values(
        ReaderOptionCase{{u"tolvik-reader.exe"}, std::nullopt},
        ReaderOptionCase{{u"tolvik-reader.exe", u"--reader", u"845E:0002"}, WinesKeyboard},
        ReaderOptionCase{{u"tolvik-reader.exe", u"--reader=845e:0002"}, WinesKeyboard},
        ReaderOptionCase{
            {u"tolvik-reader.exe", u"--copy-on-read", u"--reader", u"845E:0002", u"--any-layout"},
            WinesKeyboard},
        ReaderOptionCase{
            {u"tolvik-reader.exe", u"--reader"}, std::nullopt, u"Missing value after '--reader'."},
        ReaderOptionCase{
            {u"tolvik-reader.exe", u"--reader", u"845E"}, std::nullopt, NotAnId(u"845E")},
        // The next argument is the value, even where it looks like an option.
        ReaderOptionCase{{u"tolvik-reader.exe", u"--reader", u"--any-layout"},
                         std::nullopt,
                         NotAnId(u"--any-layout")},
        ReaderOptionCase{
            {u"tolvik-reader.exe", u"--reader=", u"845E:0002"}, std::nullopt, NotAnId(u"")},
        ReaderOptionCase{{u"tolvik-reader.exe", u"--reader", u"VID_845E&PID_0002"},
                         std::nullopt,
                         NotAnId(u"VID_845E&PID_0002")},
        // The id's error comes first, as a value's error does.
        ReaderOptionCase{{u"tolvik-reader.exe", u"--bogus", u"--reader", u"845E-0002"},
                         std::nullopt,
                         NotAnId(u"845E-0002")},
        // No id silently overrides another.
        ReaderOptionCase{{u"tolvik-reader.exe", u"--reader", u"845E:0002", u"--reader=845E:0003"},
                         std::nullopt,
                         u"Option '--reader' given more than once."},
        ReaderOptionCase{{u"tolvik-reader.exe", u"--list-readers"}, std::nullopt, u"", true},
        ReaderOptionCase{{u"tolvik-reader.exe", u"--list-readers=1"},
                         std::nullopt,
                         u"Unexpected value after '--list-readers'.",
                         true}));

TEST(HelpText, NamesTheOptions) {
    // Each option's label must appear somewhere, and the text must begin with the usage line;
    // rfind at position 0 is a prefix test.
    const std::u16string help = HelpText();
    for (const char16_t* option : {u"-h, --help", u"-v, --version", u"--any-layout",
                                   u"--copy-on-read", u"--reader VVVV:PPPP", u"--list-readers"}) {
        EXPECT_NE(help.find(option), std::u16string::npos) << "missing an option";
    }
    EXPECT_EQ(help.rfind(u"Usage: tolvik-reader [options]\r\n", 0), 0u);
}

// A message box wraps a line that is too wide at a word, in a proportional font: spaces that
// line up columns, or a line broken by hand in mid-sentence, come out ragged. Every line is
// whole: a heading, an option's names, or a description ending in a full stop.
TEST(HelpText, HasNoColumnsForTheBoxToBreak) {
    // Splits the help at CRLF. Every line, the last included, must end with one; an unterminated
    // tail stops the test through ASSERT. Blank separator lines are skipped.
    const std::u16string help = HelpText();
    std::size_t begin = 0;
    while (begin < help.size()) {
        const std::size_t end = help.find(u"\r\n", begin);
        ASSERT_NE(end, std::u16string::npos) << "a line without its line break";
        const std::u16string line = help.substr(begin, end - begin);
        begin = end + 2;
        if (line.empty()) {
            continue;
        }
        // Each char16_t is narrowed to a char, which keeps ASCII text readable in the failure
        // message.
        const std::string shown(line.begin(), line.end()); // ASCII: for the failure's text
        EXPECT_NE(line.front(), u' ') << shown;
        EXPECT_EQ(line.find(u"  "), std::u16string::npos) << shown;
        // A line counts as whole when it ends in '.' or ':', starts with '-' as an option's names
        // do, or is the usage line. e.g. "Options:" passes by its colon and "-h, --help" by its
        // dash.
        const bool whole = line.back() == u'.' || line.back() == u':' || line.front() == u'-' ||
                           line.rfind(u"Usage: ", 0) == 0;
        EXPECT_TRUE(whole) << "broken in mid-sentence: " << shown;
    }
}

// The options' names and texts come from the table both programs share; the Linux program's
// --reader DEVICE is not offered.
TEST(HelpText, ShowsTheSharedOptionsTheProgramHas) {
    const std::u16string help = HelpText();
    // For each option in the shared table, builds the exact block of the option's names line, with
    // its value name after a space if it has one, then its help text, each line ending in CRLF.
    // The block must appear exactly when the option is not Linux-only. The phrase given to
    // ReaderOptionHelp appears in the --any-layout description of the full text below.
    for (const desk::TReaderOption& option : desk::ReaderOptions) {
        const std::u16string text =
            FromUtf8(desk::ReaderOptionHelp(option, "taken from Raw Input as scan codes and read "
                                                    "as on the US layout"));
        std::u16string names = u"\r\n--";
        names += FromUtf8(option.Name);
        if (!option.ValueName.empty()) {
            names += u' ';
            names += FromUtf8(option.ValueName);
        }
        names += u"\r\n";
        names += text;
        names += u"\r\n";
        const bool shown = help.find(names) != std::u16string::npos;
        EXPECT_EQ(shown, option.Platforms != desk::TReaderPlatforms::Linux) << option.Name;
        EXPECT_EQ(help.find(u"DEVICE"), std::u16string::npos);
    }
}

// The help as the program has shown it since it got a layout without columns, word for word.
TEST(HelpText, IsUnchangedByTheSharedTable) {
    // Compares the whole text character for character, so any change to an option's wording or
    // order in the shared table fails here.
    EXPECT_EQ(HelpText(),
              u"Usage: tolvik-reader [options]\r\n"
              u"Reads Thai driving licences from a magnetic stripe card reader that types like a "
              u"keyboard.\r\n"
              u"Click into a box and swipe the card, with the keyboard layout on English or with "
              u"--any-layout.\r\n"
              u"\r\n"
              u"Options:\r\n"
              u"\r\n"
              u"-h, --help\r\n"
              u"Displays help on commandline options.\r\n"
              u"\r\n"
              u"-v, --version\r\n"
              u"Displays version information.\r\n"
              u"\r\n"
              u"--any-layout\r\n"
              u"Read the swipe right whatever keyboard layout is active (Thai, German, French, "
              u"...): the reader's keys are taken from Raw Input as scan codes and read as on the "
              u"US layout.\r\n"
              u"\r\n"
              u"--copy-on-read\r\n"
              u"Copy each licence to the clipboard as soon as it is read, as Copy (Ctrl+Shift+C) "
              u"does: one spreadsheet row of the eight boxes, with HTML and JSON beside it. A text "
              u"that a spreadsheet would take for a formula goes in after an apostrophe ('=1+2 "
              u"JOHN DOE).\r\n"
              u"\r\n"
              u"--reader VVVV:PPPP\r\n"
              u"Read the card reader's own keyboard, USB vendor VVVV and product PPPP "
              u"(hexadecimal), whatever program is in front: a swipe fills the boxes here (and "
              u"with --copy-on-read goes on the clipboard) while the hotel or rental system keeps "
              u"the focus, which no longer receives the reader's keys (a keyboard hook; not in "
              u"32-bit or elevated programs). The status bar says whether the reader is plugged "
              u"in.\r\n"
              u"\r\n"
              u"--list-readers\r\n"
              u"Show the keyboards the system sees, each with its VVVV:PPPP and device path, to "
              u"find the reader's id.\r\n"
              u"\r\n"
              u"--type TEMPLATE\r\n"
              u"With --reader: type each licence read into the program that has the keyboard "
              u"focus (the desk's own form), as TEMPLATE says, after what its boxes already hold. "
              u"Placeholders: {LICENCE} {CLASS} {ID} {NAME} {TITLE} {FIRST} {LAST} {SEX} {BIRTH} "
              u"{EXPIRY} {PROVINCE}; {BIRTH:YYYY-MM-DD} or {BIRTH:DD/MM/BBBB} (BBBB: the Buddhist "
              u"Era year); {SEX:M/F}; keys {TAB} {ENTER} {ESC}; a pause {DELAY=MS}; {{ and }} for "
              u"braces. Example: \"{NAME}{TAB}{ID}{TAB}{BIRTH}{TAB}{PROVINCE}{ENTER}\". A card "
              u"lacking an item the template names is not typed; the status bar says why.\r\n"
              u"\r\n"
              u"--type-delay MS\r\n"
              u"With --type: the pause between keys typed, 15 ms unless given (0 to 1000; some "
              u"remote consoles need 100).\r\n");
}

// The error, a blank line, then the full help.
TEST(UsageErrorText, IsTheErrorThenTheHelp) {
    EXPECT_EQ(UsageErrorText(u"Unknown option 'bogus'."),
              u"Unknown option 'bogus'.\r\n\r\n" + HelpText());
}

// One program reads a reader: its mutex, once held, is held elsewhere for anyone after;
// another reader's is not, and a mutex let go is free again.
TEST(ReaderMutex, IsHeldOncePerReader) {
    // An id that differs from WinesKeyboard in both vendor and product.
    constexpr desk::TReaderDeviceId other{0x1234, 0x5678};
    {
        // first holds the mutex until the block ends. A second TReaderMutex on the same id sees it
        // held elsewhere, and one on another id does not. Once first is destroyed at the closing
        // brace, a new one finds the mutex free.
        const TReaderMutex first(WinesKeyboard);
        EXPECT_FALSE(first.HeldElsewhere());
        EXPECT_TRUE(TReaderMutex(WinesKeyboard).HeldElsewhere());
        EXPECT_FALSE(TReaderMutex(other).HeldElsewhere());
    }
    EXPECT_FALSE(TReaderMutex(WinesKeyboard).HeldElsewhere());
    // The name uses the session-local "Local\" namespace, with the id in uppercase hex and a
    // hyphen in place of the colon.
    EXPECT_EQ(TReaderMutex::NameOf(WinesKeyboard),
              u"Local\\TolvikThaiDrivingLicenseReader.Reader.845E-0002");
}

TEST(ReaderHeldElsewhereError, NamesTheReaderAsTheSystemWritesIt) {
    // The id is parsed from lowercase text but written back in uppercase with a colon. The
    // dereference relies on the parse succeeding.
    EXPECT_EQ(ReaderHeldElsewhereError(*desk::ParseReaderDeviceId(u"845e:0002")),
              u"845E:0002 is read by another tolvik-reader window");
}

} // namespace
} // namespace tolvik::windows::test
