#include "desk/ReaderOptions.h"

namespace tolvik::desk {

std::string ReaderOptionHelp(const TReaderOption& option, std::string_view readerKeysFrom) {
    constexpr std::string_view Keys = "{keys}";
    std::string help(option.Help);
    if (const std::size_t at = help.find(Keys); at != std::string::npos) {
        help.replace(at, Keys.size(), readerKeysFrom);
    }
    return help;
}

TReaderDeviceArgument FindReaderDeviceArgument(const std::vector<std::u16string>& arguments,
                                               TReaderPlatforms platform,
                                               bool (*isDevice)(std::u16string_view value)) {
    constexpr std::u16string_view Option = u"--reader";
    TReaderDeviceArgument found;
    bool given = false;
    const auto fail = [&found](std::u16string error) {
        if (found.Error.empty()) {
            found.Error = std::move(error); // the first thing wrong
        }
        found.Value.clear();
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string_view argument = arguments[i];
        if (argument == u"--") {
            break;
        }
        const bool assigned = argument.starts_with(Option) && argument.size() > Option.size() &&
                              argument[Option.size()] == u'=';
        if (argument != Option && !assigned) {
            continue;
        }
        if (!assigned && i + 1 == arguments.size()) {
            fail(u"Missing value after '--reader'.");
            break;
        }
        const std::u16string_view value =
            assigned ? argument.substr(Option.size() + 1) : std::u16string_view(arguments[++i]);
        if (given) {
            fail(u"Option '--reader' given more than once.");
        } else if (!isDevice(value)) {
            fail(platform == TReaderPlatforms::Windows
                     ? u"--reader needs the card reader's USB id as VVVV:PPPP, four hexadecimal "
                       u"digits each (--list-readers shows them), not '" +
                           std::u16string(value) + u"'."
                     : u"--reader needs the card reader's device: an event node "
                       u"/dev/input/eventN, a link in /dev/input/by-id/, or its USB id VVVV:PPPP "
                       u"(tolvik-decode --list-readers shows them), not '" +
                           std::u16string(value) + u"'.");
        } else if (found.Error.empty()) {
            found.Value = value;
        }
        given = true;
    }
    return found;
}

} // namespace tolvik::desk
