/*
 * Maps an XKB layout id to the English name of its language. The id is parsed into a
 * keymap::LayoutName and looked up in the LayoutRegistry built from the rules, and QLocale turns
 * the ISO 639 code into a name. Each result is cached per id, empty ones included.
 */
#include "app/platform/XkbLanguageNames.h"

#include "keymap/LayoutName.h"

#include <QLocale>
#include <optional>
#include <string>

namespace tolvik::platform {

XkbLanguageNames::XkbLanguageNames(const QString& rules) : FRegistry(rules.toStdString()) {
    for (const std::string& path : FRegistry.Files())
        FRegistryFiles << QString::fromStdString(path);
}

QString XkbLanguageNames::LanguageCode(const QString& layoutId) const {
    const std::optional<keymap::LayoutName> name =
        keymap::LayoutName::Parse(layoutId.trimmed().toStdString());
    // An id the parser rejects has no language code and so no name.
    if (!name)
        return {};
    return QString::fromStdString(FRegistry.Find(*name).language);
}

QString XkbLanguageNames::EnglishName(const QString& layoutId) const {
    // Keyed by the id exactly as passed, before trimming, so " us" and "us" are cached apart.
    const auto cached = FEnglishNames.constFind(layoutId);
    if (cached != FEnglishNames.constEnd())
        return *cached;
    QString name;
    const QString code = LanguageCode(layoutId);
    if (!code.isEmpty()) {
        const QLocale::Language language = QLocale::codeToLanguage(code);
        // QLocale gives AnyLanguage for an unknown code; C is excluded as well, leaving the name
        // empty.
        if (language != QLocale::AnyLanguage && language != QLocale::C)
            name = QLocale::languageToString(language);
    }
    FEnglishNames.insert(layoutId, name);
    return name;
}

} // namespace tolvik::platform
