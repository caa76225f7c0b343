#pragma once

#include <string>
#include <string_view>

namespace tolvik::desk {

// The keyboard indicator ("KBD: " and the active layout's language) and the gate on it: the
// window takes typing only while the indicator reads "KBD: ENGLISH".
class TLayoutGate {
public:
    static constexpr std::u16string_view EnglishIndicator = u"KBD: ENGLISH";

    TLayoutGate();

    // The indicator for the language's English name, letters a-z upper-cased; never warns.
    void SetLanguage(std::u16string_view languageName);

    // The same after a change of the input language; true when the new indicator names Thai,
    // so that the window flashes its warning. Each notification counts, changed or not.
    [[nodiscard]] bool LanguageChanged(std::u16string_view languageName);

    const std::u16string& IndicatorText() const { return FIndicatorText; }

    // Exactly "KBD: ENGLISH", letter case included.
    bool AcceptsTyping() const { return FIndicatorText == EnglishIndicator; }

private:
    std::u16string FIndicatorText;
};

} // namespace tolvik::desk
