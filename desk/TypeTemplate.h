#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::desk {

// A licence's items that a typing template names, as {LICENCE}, {CLASS}, ...
enum class TTypeField {
    Licence,
    Class,
    Id,
    Name,
    Title,
    First,
    Last,
    Sex,
    Birth,
    Expiry,
    Province
};

// One step of a typing template: text typed as it stands, a licence's item, a key, a pause.
struct TTemplateStep {
    enum class TKind { Text, Field, Tab, Enter, Escape, Delay };
    TKind Kind = TKind::Text;
    std::u16string Text; // Text: the characters, braces unescaped
    TTypeField Field = TTypeField::Licence;
    // Birth: the date's pattern of DD, MM, YYYY, YY and BBBB (the Buddhist Era's year) with
    // what stands between them; "DD/MM/YYYY" unless the template gives one.
    std::u16string DatePattern;
    // Sex with texts of its own ({SEX:M/F}): the male code's and the female code's; else
    // the sex as shown.
    bool SexTexts = false;
    std::u16string Male;
    std::u16string Female;
    int DelayMs = 0; // Delay

    friend bool operator==(const TTemplateStep&, const TTemplateStep&) = default;
};

struct TTypeTemplate {
    std::vector<TTemplateStep> Steps;

    friend bool operator==(const TTypeTemplate&, const TTypeTemplate&) = default;
};

// A template read, or what is wrong with it (UTF-8, naming the part) for the usage error.
struct TTemplateParse {
    std::optional<TTypeTemplate> Template;
    std::string Error;
};

// The longest pause a template may ask for, {DELAY=MS}.
inline constexpr int MaxTemplateDelayMs = 10000;

// Reads a typing template: placeholders in upper case in braces ({NAME}, {BIRTH:YYYY-MM-DD},
// {SEX:M/F}), keys ({TAB}, {ENTER}, {ESC}), pauses ({DELAY=250}), "{{" and "}}" for braces;
// everything else is text typed as it stands.
TTemplateParse ParseTypeTemplate(std::u16string_view text);

// The placeholder's name as a template writes it, without braces ("BIRTH").
std::string_view TypeFieldName(TTypeField field);

} // namespace tolvik::desk
