/*
 * Reads option values out of a program's argument list and fills in help texts.
 * FindReaderDeviceArgument builds on FindOptionValues and adds two checks for --reader: that it is
 * given once and that it names a device. It reports at most one error.
 */
#include "desk/ReaderOptions.h"

namespace tolvik::desk {

std::string ReaderOptionHelp(const TReaderOption& option, std::string_view readerKeysFrom) {
    constexpr std::string_view Keys = "{keys}";
    std::string help(option.Help);
    // Only the first "{keys}" is replaced; a help without it is returned as it is.
    if (const std::size_t at = help.find(Keys); at != std::string::npos) {
        help.replace(at, Keys.size(), readerKeysFrom);
    }
    return help;
}

TOptionValues FindOptionValues(const std::vector<std::u16string>& arguments,
                               std::u16string_view name) {
    const std::u16string option = u"--" + std::u16string(name);
    TOptionValues found;
    // Starts at 1, past the program name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string_view argument = arguments[i];
        if (argument == u"--") {
            break;
        }
        // Assigned only with "=" right after the name: "--readers" matches nothing, and
        // "--reader=" gives an empty value.
        const bool assigned = argument.starts_with(option) && argument.size() > option.size() &&
                              argument[option.size()] == u'=';
        if (argument != option && !assigned) {
            continue;
        }
        if (!assigned && i + 1 == arguments.size()) {
            found.Error = u"Missing value after '" + option + u"'.";
            break;
        }
        // The ++i takes the next argument whatever it looks like: for prog --reader --type x the
        // value is "--type" and the scan goes on at "x".
        found.Values.emplace_back(assigned ? argument.substr(option.size() + 1)
                                           : std::u16string_view(arguments[++i]));
    }
    return found;
}

TReaderDeviceArgument FindReaderDeviceArgument(const std::vector<std::u16string>& arguments,
                                               TReaderPlatforms platform,
                                               bool (*isDevice)(std::u16string_view value)) {
    TReaderDeviceArgument found;
    const TOptionValues values = FindOptionValues(arguments, u"reader");
    // The first thing wrong, in the order of the arguments.
    for (std::size_t i = 0; i < values.Values.size() && found.Error.empty(); ++i) {
        const std::u16string& value = values.Values[i];
        // A second value is an error even when it repeats the first.
        if (i > 0) {
            found.Error = u"Option '--reader' given more than once.";
        } else if (!isDevice(value)) {
            found.Error =
                platform == TReaderPlatforms::Windows
                    ? u"--reader needs the card reader's USB id as VVVV:PPPP, four hexadecimal "
                      u"digits each (--list-readers shows them), not '" +
                          value + u"'."
                    : u"--reader needs the card reader's device: an event node "
                      u"/dev/input/eventN, a link in /dev/input/by-id/, or its USB id VVVV:PPPP "
                      u"(tolvik-decode --list-readers shows them), not '" +
                          value + u"'.";
        } else {
            found.Value = value;
        }
    }
    // A missing value at the end is reported only when no value before it was wrong.
    if (found.Error.empty()) {
        found.Error = values.Error;
    }
    // A value already found valid is dropped when a later problem is reported.
    if (!found.Error.empty()) {
        found.Value.clear();
    }
    return found;
}

} // namespace tolvik::desk
