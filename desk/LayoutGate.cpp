/*
 * Builds the keyboard indicator from the language's name and keeps whether the layout types as US
 * does; LanguageChanged also reports a Thai layout.
 */
#include "desk/LayoutGate.h"

#include "cardreader/TextUtils.h"

namespace tolvik::desk {

TLayoutGate::TLayoutGate() : FIndicatorText(EnglishIndicator) {}

void TLayoutGate::SetLanguage(std::u16string_view languageName, bool typesAsUs) {
    FTypesAsUs = typesAsUs;
    FIndicatorText.assign(u"KBD: ");
    FIndicatorText.append(UpperCase(languageName));
}

bool TLayoutGate::LanguageChanged(std::u16string_view languageName, bool typesAsUs) {
    SetLanguage(languageName, typesAsUs);
    // Searched in the upper-cased text, so a name "Thai" gives "KBD: THAI" and true.
    return FIndicatorText.find(u"THAI") != std::u16string::npos;
}

} // namespace tolvik::desk
