#include "keymap/LayoutRegistry.h"

#include "keymap/XmlPullReader.h"

#include <cstdlib>
#include <sys/stat.h>

namespace tolvik::keymap {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The XKB folders in the order libxkbregistry searches them.
std::vector<std::string> XkbFolders() {
    std::vector<std::string> folders;
    const std::string configHome = Environment("XDG_CONFIG_HOME");
    const std::string home = Environment("HOME");
    if (!configHome.empty()) {
        folders.push_back(configHome + "/xkb");
    } else if (!home.empty()) {
        folders.push_back(home + "/.config/xkb");
    }
    if (!home.empty()) {
        folders.push_back(home + "/.xkb");
    }
    const std::string extraPath = Environment("XKB_CONFIG_EXTRA_PATH");
    folders.push_back(extraPath.empty() ? "/etc/xkb" : extraPath);
    const std::string root = Environment("XKB_CONFIG_ROOT");
    folders.push_back(root.empty() ? "/usr/share/X11/xkb" : root);
    return folders;
}

bool IsFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The first <iso639Id> of the <languageList> the reader stands on; the reader ends on the
// list's end.
std::string FirstLanguage(XmlPullReader& xml) {
    std::string first;
    while (xml.ReadNextStartElement()) {
        if (first.empty() && xml.Name() == "iso639Id") {
            first = xml.ReadElementText();
        } else {
            xml.SkipCurrentElement();
        }
    }
    return first;
}

// Name and first language of the <configItem> the reader stands on.
struct ConfigItem {
    std::string name;
    std::string language;
};

ConfigItem ReadConfigItem(XmlPullReader& xml) {
    ConfigItem item;
    while (xml.ReadNextStartElement()) {
        if (xml.Name() == "name") {
            item.name = xml.ReadElementText();
        } else if (xml.Name() == "languageList") {
            item.language = FirstLanguage(xml);
        } else {
            xml.SkipCurrentElement();
        }
    }
    return item;
}

// Reads the <variantList> the reader stands on, looking for variant.
void ReadVariants(XmlPullReader& xml, const std::string& variant, RegistryEntry& entry) {
    while (xml.ReadNextStartElement()) {
        if (xml.Name() != "variant") {
            xml.SkipCurrentElement();
            continue;
        }
        while (xml.ReadNextStartElement()) {
            if (xml.Name() != "configItem") {
                xml.SkipCurrentElement();
                continue;
            }
            const ConfigItem item = ReadConfigItem(xml);
            if (item.name == variant) {
                entry.variantListed = true;
                if (!item.language.empty()) {
                    entry.language = item.language;
                }
            }
        }
    }
}

// Reads the <layout> the reader stands on; when it is name's layout, gives what it says of
// name (its language as the layout's or variant's) and true, else false.
bool ReadLayout(XmlPullReader& xml, const LayoutName& name, RegistryEntry& entry) {
    bool found = false;
    std::string layoutLanguage;
    while (xml.ReadNextStartElement()) {
        if (xml.Name() == "configItem") {
            const ConfigItem item = ReadConfigItem(xml);
            if (item.name != name.layout) {
                xml.SkipCurrentElement(); // the rest of this <layout>
                return false;
            }
            found = true;
            entry.layoutListed = true;
            entry.variantListed = name.variant.empty();
            layoutLanguage = item.language;
        } else if (found && !name.variant.empty() && xml.Name() == "variantList") {
            ReadVariants(xml, name.variant, entry);
        } else {
            xml.SkipCurrentElement();
        }
    }
    if (found && entry.language.empty()) {
        entry.language = layoutLanguage;
    }
    return found;
}

// What one registry file says of name; nothing when it does not list the layout.
RegistryEntry FindInFile(const std::string& path, const LayoutName& name) {
    RegistryEntry entry;
    XmlPullReader xml(path);
    if (!xml.ReadNextStartElement() || xml.Name() != "xkbConfigRegistry") {
        return entry;
    }
    while (xml.ReadNextStartElement()) {
        if (xml.Name() != "layoutList") {
            xml.SkipCurrentElement();
            continue;
        }
        while (xml.ReadNextStartElement()) {
            if (xml.Name() != "layout") {
                xml.SkipCurrentElement();
                continue;
            }
            if (ReadLayout(xml, name, entry)) {
                return entry;
            }
        }
    }
    return entry;
}

} // namespace

LayoutRegistry::LayoutRegistry(const std::string& rules) {
    for (const std::string& folder : XkbFolders()) {
        for (const char* suffix : {".xml", ".extras.xml"}) {
            const std::string path = folder + "/rules/" + rules + suffix;
            if (IsFile(path)) {
                FFiles.push_back(path);
            }
        }
    }
}

RegistryEntry LayoutRegistry::Find(const LayoutName& name) const {
    // A later file may add variants to a layout listed before (evdev.extras.xml does); the
    // language is the first file's that names one.
    RegistryEntry entry;
    for (const std::string& path : FFiles) {
        const RegistryEntry inFile = FindInFile(path, name);
        entry.layoutListed = entry.layoutListed || inFile.layoutListed;
        entry.variantListed = entry.variantListed || inFile.variantListed;
        if (entry.language.empty()) {
            entry.language = inFile.language;
        }
        if (entry.Listed() && !entry.language.empty()) {
            break;
        }
    }
    return entry;
}

} // namespace tolvik::keymap
