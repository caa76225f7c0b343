#pragma once

#include <string>
#include <string_view>

namespace tolvik::desk {

// The keyboard indicator ("KBD: " and the active layout's language) and the gate on it: the
// window takes typing only while the indicator reads "KBD: ENGLISH" and the layout types what
// a card reader sends as the US layout does. An English layout that does not (dead keys, as
// under US International; "@" and '"' swapped, as under UK English) keeps the indicator, but
// its swipes are read by their key codes instead (ReadsKeyCodes).
class TLayoutGate {
public:
    static constexpr std::u16string_view EnglishIndicator = u"KBD: ENGLISH";

    TLayoutGate();

    // The indicator for the language's English name, letters a-z upper-cased; never warns.
    // typesAsUs: the layout types every character a reader sends as the US layout does
    // (TypesAsUs), or nothing is known of its keys.
    void SetLanguage(std::u16string_view languageName, bool typesAsUs = true);

    // The same after a change of the input language; true when the new indicator names Thai,
    // so that the window flashes its warning. Each notification counts, changed or not.
    [[nodiscard]] bool LanguageChanged(std::u16string_view languageName, bool typesAsUs = true);

    const std::u16string& IndicatorText() const { return FIndicatorText; }

    // The indicator is exactly "KBD: ENGLISH", letter case included.
    bool English() const { return FIndicatorText == EnglishIndicator; }

    // Typed characters are taken: English, typed as on the US layout.
    bool AcceptsTyping() const { return English() && FTypesAsUs; }

    // English, but the layout's characters are not the reader's: the window reads the
    // reader's keys by their key codes, as the US layout types them.
    bool ReadsKeyCodes() const { return English() && !FTypesAsUs; }

private:
    std::u16string FIndicatorText;
    bool FTypesAsUs = true;
};

} // namespace tolvik::desk
