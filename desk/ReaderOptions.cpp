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

} // namespace tolvik::desk
