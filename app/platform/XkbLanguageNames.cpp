#include "app/platform/XkbLanguageNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

namespace tolvik::platform {

namespace {

// The XKB folders in the order libxkbregistry searches them.
QStringList XkbFolders() {
    QStringList folders;
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = QDir::homePath();
    if (!configHome.isEmpty())
        folders << configHome + QStringLiteral("/xkb");
    else if (!home.isEmpty())
        folders << home + QStringLiteral("/.config/xkb");
    if (!home.isEmpty())
        folders << home + QStringLiteral("/.xkb");
    const QString extraPath = qEnvironmentVariable("XKB_CONFIG_EXTRA_PATH");
    folders << (extraPath.isEmpty() ? QStringLiteral("/etc/xkb") : extraPath);
    const QString root = qEnvironmentVariable("XKB_CONFIG_ROOT");
    folders << (root.isEmpty() ? QStringLiteral("/usr/share/X11/xkb") : root);
    return folders;
}

// The first <iso639Id> of the <languageList> the reader stands on; the reader ends on the
// list's end.
QString FirstLanguage(QXmlStreamReader& xml) {
    QString first;
    while (xml.readNextStartElement()) {
        if (first.isEmpty() && xml.name() == u"iso639Id")
            first = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    return first;
}

// Name and first language of the <configItem> the reader stands on.
struct ConfigItem {
    QString name;
    QString language;
};

ConfigItem ReadConfigItem(QXmlStreamReader& xml) {
    ConfigItem item;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"name")
            item.name = xml.readElementText().trimmed();
        else if (xml.name() == u"languageList")
            item.language = FirstLanguage(xml);
        else
            xml.skipCurrentElement();
    }
    return item;
}

// The language of variant (empty: the layout itself) of the <layout> the reader stands on,
// when that layout is named layoutName. found tells whether the layout was the one.
QString LayoutLanguage(QXmlStreamReader& xml, const QString& layoutName, const QString& variant,
                       bool& found) {
    found = false;
    QString layoutLanguage;
    QString variantLanguage;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"configItem") {
            const ConfigItem item = ReadConfigItem(xml);
            if (item.name != layoutName) {
                xml.skipCurrentElement(); // the rest of this <layout>
                return {};
            }
            found = true;
            layoutLanguage = item.language;
        } else if (found && !variant.isEmpty() && xml.name() == u"variantList") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"variant") {
                    xml.skipCurrentElement();
                    continue;
                }
                while (xml.readNextStartElement()) {
                    if (xml.name() != u"configItem") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    const ConfigItem item = ReadConfigItem(xml);
                    if (item.name == variant && !item.language.isEmpty())
                        variantLanguage = item.language;
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return variantLanguage.isEmpty() ? layoutLanguage : variantLanguage;
}

// Looks a layout up in one registry file; found tells whether the file lists the layout.
QString LanguageInFile(const QString& path, const QString& layoutName, const QString& variant,
                       bool& found) {
    found = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"xkbConfigRegistry")
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != u"layoutList") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"layout") {
                xml.skipCurrentElement();
                continue;
            }
            const QString language = LayoutLanguage(xml, layoutName, variant, found);
            if (found)
                return language;
        }
    }
    return {};
}

} // namespace

XkbLanguageNames::XkbLanguageNames(const QString& rules) {
    for (const QString& folder : XkbFolders()) {
        for (const QString& suffix : {QStringLiteral(".xml"), QStringLiteral(".extras.xml")}) {
            const QString path = folder + QStringLiteral("/rules/") + rules + suffix;
            if (QFileInfo::exists(path))
                FRegistryFiles << path;
        }
    }
}

QString XkbLanguageNames::LanguageCode(const QString& layoutId) const {
    // "layout" or "layout(variant)"
    QString layoutName = layoutId.trimmed();
    QString variant;
    const qsizetype open = layoutName.indexOf(u'(');
    if (open >= 0 && layoutName.endsWith(u')')) {
        variant = layoutName.mid(open + 1, layoutName.size() - open - 2);
        layoutName.truncate(open);
    }
    if (layoutName.isEmpty())
        return {};
    for (const QString& path : FRegistryFiles) {
        bool found = false;
        const QString code = LanguageInFile(path, layoutName, variant, found);
        if (found && !code.isEmpty())
            return code;
    }
    return {};
}

QString XkbLanguageNames::EnglishName(const QString& layoutId) const {
    const auto cached = FEnglishNames.constFind(layoutId);
    if (cached != FEnglishNames.constEnd())
        return *cached;
    QString name;
    const QString code = LanguageCode(layoutId);
    if (!code.isEmpty()) {
        const QLocale::Language language = QLocale::codeToLanguage(code);
        if (language != QLocale::AnyLanguage && language != QLocale::C)
            name = QLocale::languageToString(language);
    }
    FEnglishNames.insert(layoutId, name);
    return name;
}

} // namespace tolvik::platform
