#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::desk {

// tolvik-reader's own options, the same in every window; each program parses them and shows
// their help in its toolkit's way, beside the toolkit's -h/--help and -v/--version.
enum class TReaderOptionId { AnyLayout, CopyOnRead, ReaderDevice, ListReaders, Type, TypeDelay };

// Which programs have an option: the card reader's device is the Linux kernel's or Raw
// Input's, named and listed in each system's own way.
enum class TReaderPlatforms { Both, Linux, Windows };

struct TReaderOption {
    TReaderOptionId Id;
    std::string_view Name; // without its "--"
    // UTF-8, the words the translations are filed under. "{keys}" stands for where the
    // program takes a reader's keys from (ReaderOptionHelp).
    std::string_view Help;
    // The name of the option's value in the help ("DEVICE"); empty for an option that takes
    // none.
    std::string_view ValueName = {};
    // Elsewhere it is no option at all.
    TReaderPlatforms Platforms = TReaderPlatforms::Both;
};

inline constexpr std::array<TReaderOption, 7> ReaderOptions = {{
    {TReaderOptionId::AnyLayout, "any-layout",
     "Read the swipe right whatever keyboard layout is active (Thai, German, French, ...): "
     "the reader's keys are {keys}."},
    {TReaderOptionId::CopyOnRead, "copy-on-read",
     "Copy each licence to the clipboard as soon as it is read, as Copy (Ctrl+Shift+C) does: "
     "one spreadsheet row of the eight boxes, with HTML and JSON beside it. A text that a "
     "spreadsheet would take for a formula goes in after an apostrophe ('=1+2 JOHN DOE)."},
    {TReaderOptionId::ReaderDevice, "reader",
     "(Linux) Read the card reader's own device, whichever program has the keyboard focus, and "
     "hold it, so that its keys reach no other program: a swipe fills the boxes (and with "
     "--copy-on-read the clipboard) while the desk's own system stays in front. DEVICE: an "
     "event node (/dev/input/event5), a link in /dev/input/by-id/, or the USB id VVVV:PPPP. "
     "Typing into the window works as before. See tolvik-decode --list-readers and "
     "--allow-reader.",
     "DEVICE", TReaderPlatforms::Linux},
    {TReaderOptionId::ReaderDevice, "reader",
     "Read the card reader's own keyboard, USB vendor VVVV and product PPPP (hexadecimal), "
     "whatever program is in front: a swipe fills the boxes here (and with --copy-on-read goes "
     "on the clipboard) while the hotel or rental system keeps the focus, which no longer "
     "receives the reader's keys (a keyboard hook; not in 32-bit or elevated programs). The "
     "status bar says whether the reader is plugged in.",
     "VVVV:PPPP", TReaderPlatforms::Windows},
    {TReaderOptionId::ListReaders,
     "list-readers",
     "Show the keyboards the system sees, each with its VVVV:PPPP and device path, to find the "
     "reader's id.",
     {},
     TReaderPlatforms::Windows},
    {TReaderOptionId::Type, "type",
     "With --reader: type each licence read into the program that has the keyboard focus (the "
     "desk's own form), as TEMPLATE says, after what its boxes already hold. Placeholders: "
     "{LICENCE} {CLASS} {ID} {NAME} {TITLE} {FIRST} {LAST} {SEX} {BIRTH} {EXPIRY} {PROVINCE}; "
     "{BIRTH:YYYY-MM-DD} or {BIRTH:DD/MM/BBBB} (BBBB: the Buddhist Era year); {SEX:M/F}; keys "
     "{TAB} {ENTER} {ESC}; a pause {DELAY=MS}; {{ and }} for braces. Example: "
     "\"{NAME}{TAB}{ID}{TAB}{BIRTH}{TAB}{PROVINCE}{ENTER}\". A card lacking an item the "
     "template names is not typed; the status bar says why.",
     "TEMPLATE"},
    {TReaderOptionId::TypeDelay, "type-delay",
     "With --type: the pause between keys typed, 15 ms unless given (0 to 1000; some remote "
     "consoles need 100).",
     "MS"},
}};

// What the program says of itself above its options.
inline constexpr std::string_view ReaderDescription =
    "Reads Thai driving licences from a magnetic stripe card reader that types like a "
    "keyboard.\nClick into a box and swipe the card, with the keyboard layout on English or "
    "with --any-layout.";

// The option's help with the program's own words for where a reader's keys come from.
std::string ReaderOptionHelp(const TReaderOption& option, std::string_view readerKeysFrom);

// The card reader's device as the arguments name it, --reader VALUE or --reader=VALUE, read
// as both programs read their options: "--" ends them, and the argument after "--reader" is
// its value even where it looks like an option.
struct TReaderDeviceArgument {
    std::u16string Value; // as given; empty without --reader, or when it is wrong
    // What is wrong, naming the option: no value, a value that names no device (an empty one
    // too), or --reader given twice (no device silently overrides another). Empty when
    // nothing is; the program then shows it with the usage and ends with 2, rather than run
    // without the reader asked for.
    std::u16string Error;
};

// Every value of the option NAME among the arguments (program name first), --NAME VALUE or
// --NAME=VALUE, read as both programs read their options: "--" ends them, and the argument
// after "--NAME" is its value even where it looks like an option. Error: the option stands
// last without its value ("Missing value after '--NAME'.").
struct TOptionValues {
    std::vector<std::u16string> Values;
    std::u16string Error;
};
TOptionValues FindOptionValues(const std::vector<std::u16string>& arguments,
                               std::u16string_view name);

// The device among the arguments (program name first). platform: the program's own, Linux
// or Windows, whose words say what a device is there; isDevice: whether a value names one.
TReaderDeviceArgument FindReaderDeviceArgument(const std::vector<std::u16string>& arguments,
                                               TReaderPlatforms platform,
                                               bool (*isDevice)(std::u16string_view value));

} // namespace tolvik::desk
