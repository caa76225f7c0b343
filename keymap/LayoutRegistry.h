#pragma once

#include "keymap/LayoutName.h"

#include <string>
#include <vector>

namespace tolvik::keymap {

// What the XKB layout registry says of one layout name.
struct RegistryEntry {
    bool layoutListed = false;  // a registry file lists the layout
    bool variantListed = false; // and the variant among its variants (always, for no variant)
    // The first ISO 639 code of the variant, or of the layout when the variant names none;
    // empty when neither does.
    std::string language;

    // Whether the name is a layout or a layout's variant that desktops offer.
    bool Listed() const { return layoutListed && variantListed; }
};

// The XKB layout registry: the rules' XML description (<rules>.xml, then
// <rules>.extras.xml, e.g. /usr/share/X11/xkb/rules/evdev.xml), which lists the layouts
// setxkbmap and the desktops offer, their variants and their ISO 639 languages. The files are
// looked for in the user's and then the system's XKB folders, as libxkbregistry does.
//
// Each lookup streams the files and stops once it has its answer, keeping nothing: reading
// the registry whole, as libxkbregistry does, costs about 20 ms and 7 MiB, where a program
// asks for one or two layouts.
class LayoutRegistry {
public:
    explicit LayoutRegistry(const std::string& rules = "evdev");

    // The registry files, in the order they are consulted.
    const std::vector<std::string>& Files() const { return FFiles; }

    RegistryEntry Find(const LayoutName& name) const;

private:
    std::vector<std::string> FFiles;
};

} // namespace tolvik::keymap
