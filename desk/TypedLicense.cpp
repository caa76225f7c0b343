/*
 * Turns a decoded licence and its swipe into the items a typing template can type, then turns a
 * template into the keys to send. MakeTypedLicense copies the record's shown items and takes the
 * name parts and sex code from the card's tracks. TemplateKeys walks the template's steps in
 * order, asking StepText for each field step, and StepText asks FormatTemplateDate for the birth
 * date. Either every key comes back with an empty Problem, or the first missing or unsafe field
 * stops the walk and leaves no keys at all, so nothing is half-typed.
 */
#include "desk/TypedLicense.h"

#include "cardreader/TextUtils.h"

#include <string_view>

namespace tolvik::desk {

namespace {

// The text of a code the tables do not know.
constexpr std::u16string_view UnknownCode = u"ERROR";
// Starts every Problem text that TemplateKeys gives; the words naming the item follow it.
constexpr std::u16string_view NotTypedPrefix = u"ไม่ได้พิมพ์, not typed: ";

// Writes value in decimal, left-padded with zeros to at least digits. The loop collects digits
// lowest first and keeps going while any remain, so AppendNumber(out, 7, 2) appends "07" and
// AppendNumber(out, 2567, 2) still appends all four digits.
void AppendNumber(std::u16string& out, int value, int digits) {
    char16_t reversed[16];
    int count = 0;
    for (; count < digits || value > 0; ++count) {
        reversed[count] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    while (count > 0) {
        out.push_back(reversed[--count]);
    }
}

bool HasControlCharacter(std::u16string_view text) {
    for (const char16_t c : text) {
        // Catches the C0 controls below space, DEL, and the C1 range 0x7F to 0x9F.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            return true;
        }
    }
    return false;
}

// Widens each byte to one UTF-16 unit, which gives the right text for ASCII input only.
std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// The item's text as the step types it; empty when the licence lacks it.
std::u16string StepText(const TTemplateStep& step, const TTypedLicense& license) {
    // Maps UnknownCode to empty, so an unknown class, sex or province counts as missing and stops
    // the template rather than being typed.
    const auto known = [](const std::u16string& text) {
        return text == UnknownCode ? std::u16string() : text;
    };
    switch (step.Field) {
    case TTypeField::Licence:
        return license.Licence;
    case TTypeField::Class:
        return known(license.Class);
    case TTypeField::Id:
        return license.Id;
    case TTypeField::Name:
        return license.Name;
    case TTypeField::Title:
        return license.Title;
    case TTypeField::First:
        return license.First;
    case TTypeField::Last:
        return license.Last;
    case TTypeField::Sex:
        if (!step.SexTexts) {
            return known(license.Sex);
        }
        // With the step's own sex texts, the card's code chooses between them: "1" gives Male, "2"
        // gives Female, and any other code gives empty, which TemplateKeys reports as missing.
        return license.SexCode == u"1"   ? step.Male
               : license.SexCode == u"2" ? step.Female
                                         : std::u16string();
    case TTypeField::Birth:
        // MissingDate means the record has no birth date; otherwise the step's pattern shapes it.
        return license.Birth == MissingDate ? std::u16string()
                                            : FormatTemplateDate(license.Birth, step.DatePattern);
    case TTypeField::Expiry:
        return license.Expiry;
    case TTypeField::Province:
        return known(license.Province);
    }
    return {};
}

} // namespace

TTypedLicense MakeTypedLicense(const TDrivingLicenseInfo& license, const TCardData& card) {
    TTypedLicense typed;
    typed.Licence = license.DRIVING_NO;
    typed.Class = license.DRIVING_TYPE;
    typed.Id = license.CID;
    typed.Name = license.OWNERNAME;
    // Track 1 holds the name as last$first$title.
    typed.Last = Trim(card.TrackData1[0]);
    typed.First = Trim(card.TrackData1[1]);
    typed.Title = Trim(card.TrackData1[2]);
    typed.Sex = license.SEX;
    typed.SexCode = Trim(card.TrackData3[1]);
    typed.Birth = license.BIRTHDATE;
    typed.Expiry = license.EXPIRE_DATE;
    typed.Province = license.ISSUE_BY;
    return typed;
}

std::u16string FormatTemplateDate(const TDate& date, std::u16string_view pattern) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const std::u16string_view rest = pattern.substr(i);
        // Longer tokens are tried first, so "YYYY" is not read as two "YY". With 5 March 2024,
        // "DD/MM/BBBB" gives "05/03/2567" and "YYY" gives "24Y".
        if (rest.starts_with(u"BBBB")) {
            AppendNumber(out, date.Year + 543, 4);
            i += 4;
        } else if (rest.starts_with(u"YYYY")) {
            AppendNumber(out, date.Year, 4);
            i += 4;
        } else if (rest.starts_with(u"YY")) {
            AppendNumber(out, date.Year % 100, 2);
            i += 2;
        } else if (rest.starts_with(u"DD")) {
            AppendNumber(out, date.Day, 2);
            i += 2;
        } else if (rest.starts_with(u"MM")) {
            AppendNumber(out, date.Month, 2);
            i += 2;
        } else {
            out.push_back(pattern[i]);
            ++i;
        }
    }
    return out;
}

TTypeKeys TemplateKeys(const TTypeTemplate& typeTemplate, const TTypedLicense& license) {
    TTypeKeys result;
    for (const TTemplateStep& step : typeTemplate.Steps) {
        TTypeKey key;
        switch (step.Kind) {
        case TTemplateStep::TKind::Text:
            key.Text = step.Text;
            break;
        case TTemplateStep::TKind::Field: {
            key.Text = StepText(step, license);
            // Appended rather than added to a literal: gcc 12 warns falsely of an overlap there.
            std::u16string name(1, u'{');
            name.append(Ascii(TypeFieldName(step.Field))).push_back(u'}');
            if (key.Text.empty()) {
                result.Keys.clear();
                result.Problem = std::u16string(NotTypedPrefix) + u"the card has no " + name;
                return result;
            }
            if (HasControlCharacter(key.Text)) {
                result.Keys.clear();
                result.Problem =
                    std::u16string(NotTypedPrefix) + name + u" holds a control character";
                return result;
            }
            break;
        }
        case TTemplateStep::TKind::Tab:
            key.Kind = TTypeKey::TKind::Tab;
            break;
        case TTemplateStep::TKind::Enter:
            key.Kind = TTypeKey::TKind::Enter;
            break;
        case TTemplateStep::TKind::Escape:
            key.Kind = TTypeKey::TKind::Escape;
            break;
        case TTemplateStep::TKind::Delay:
            key.Kind = TTypeKey::TKind::Delay;
            key.DelayMs = step.DelayMs;
            break;
        }
        // Runs of text typed one after the other are one run.
        if (key.Kind == TTypeKey::TKind::Text && !result.Keys.empty() &&
            result.Keys.back().Kind == TTypeKey::TKind::Text) {
            result.Keys.back().Text.append(key.Text);
        } else {
            result.Keys.push_back(std::move(key));
        }
    }
    return result;
}

} // namespace tolvik::desk
