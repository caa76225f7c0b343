#pragma once

#include "keymap/LayoutRegistry.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tolvik::platform {

// English names of the languages of XKB layouts, from the XKB layout registry (the rules'
// XML description, e.g. /usr/share/X11/xkb/rules/evdev.xml, which lists each layout's and
// variant's ISO 639 languages), read by keymap::LayoutRegistry.
class XkbLanguageNames {
public:
    // rules: the XKB rules set in use ("evdev"); its registry is <rules>.xml, then
    // <rules>.extras.xml, looked for in the user's and then the system's XKB folders.
    explicit XkbLanguageNames(const QString& rules = QStringLiteral("evdev"));

    // "us", "th", "us(intl)" -> "English", "Thai", "English"; empty when the layout is not in
    // the registry or its language has no name. A variant without languages of its own
    // speaks its layout's.
    QString EnglishName(const QString& layoutId) const;

    // The registry files, in the order they are consulted.
    const QStringList& RegistryFiles() const { return FRegistryFiles; }

private:
    // The first ISO 639 code of a layout id; empty when unknown.
    QString LanguageCode(const QString& layoutId) const;

    keymap::LayoutRegistry FRegistry;
    QStringList FRegistryFiles;
    mutable QHash<QString, QString> FEnglishNames;
};

} // namespace tolvik::platform
