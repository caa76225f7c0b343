#pragma once

#include "cardreader/CardData.h"
#include "cardreader/Date.h"
#include "cardreader/DrivingLicenseInfo.h"
#include "desk/TypeTemplate.h"

#include <string>
#include <vector>

namespace tolvik::desk {

// What a typing template can type of one decoded licence: the items as the boxes show them,
// and beside them what the licence record joins or translates: track 1's own name parts
// (never the shown name split on its spaces) and the sex code.
struct TTypedLicense {
    std::u16string Licence;
    std::u16string Class; // as shown (Thai)
    std::u16string Id;
    std::u16string Name; // as shown: "MR. JOHN DOE"
    std::u16string Title;
    std::u16string First;
    std::u16string Last;
    std::u16string Sex;     // as shown (Thai)
    std::u16string SexCode; // as on the card: "1" male, "2" female
    TDate Birth = MissingDate;
    std::u16string Expiry; // YYMM, as on the card
    std::u16string Province;

    friend bool operator==(const TTypedLicense&, const TTypedLicense&) = default;
};

// The licence decoded from a swipe and that swipe's split fields.
TTypedLicense MakeTypedLicense(const TDrivingLicenseInfo& license, const TCardData& card);

// One key or run of characters to type into the program in front.
struct TTypeKey {
    enum class TKind { Text, Tab, Enter, Escape, Delay };
    TKind Kind = TKind::Text;
    std::u16string Text; // Text: typed as characters, whatever the layout
    int DelayMs = 0;     // Delay

    friend bool operator==(const TTypeKey&, const TTypeKey&) = default;
};

// What a template types for one licence: its keys, or, when the licence lacks an item the
// template names or an item holds a control character (a crafted card), no key at all and
// the status bar's word on why.
struct TTypeKeys {
    std::vector<TTypeKey> Keys;
    std::u16string Problem;
};

TTypeKeys TemplateKeys(const TTypeTemplate& typeTemplate, const TTypedLicense& license);

// The date in a template's pattern: DD, MM, YYYY, YY (the year's last two digits), BBBB
// (the Buddhist Era's year, 543 years on); every other character as it stands.
std::u16string FormatTemplateDate(const TDate& date, std::u16string_view pattern);

} // namespace tolvik::desk
