#pragma once

#include <QString>
#include <future>
#include <string>
#include <unordered_map>

namespace tolvik::platform {

// English names of the languages of XKB layouts, taken from the XKB layout registry.
// Reading the registry takes about as long as the rest of the program's start-up, so it is
// read on a worker thread as soon as the object exists; the first lookup waits for it.
class XkbLanguageNames {
public:
    XkbLanguageNames();

    // "us", "th", "us(intl)" -> "English", "Thai", "English"; empty when the layout is not in
    // the registry or its language has no name.
    QString EnglishName(const QString& layoutId) const;

private:
    // "layout" or "layout(variant)" -> the layout's first ISO 639 code.
    using LanguageCodes = std::unordered_map<std::string, std::string>;

    static LanguageCodes ReadRegistry();

    std::shared_future<LanguageCodes> FLanguageCodes;
};

} // namespace tolvik::platform
