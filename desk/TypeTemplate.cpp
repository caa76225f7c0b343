/*
 * Parses a typing template into a list of steps. ParseTypeTemplate walks the text, unescaping "{{"
 * and "}}", rejecting control characters and gathering plain text. Each braced part goes to
 * ReadPlaceholder, which recognises a pause, a key, or a licence field with its optional date
 * pattern or sex texts. Parsing stops at the first error, which names the part; brace and control
 * errors also give its 1-based character position.
 */
#include "desk/TypeTemplate.h"

#include "cardreader/TextEncoding.h"

#include <array>
#include <utility>

namespace tolvik::desk {

namespace {

// Names must match exactly, so placeholders are upper case only.
constexpr std::array<std::pair<std::u16string_view, TTypeField>, 11> FieldNames = {{
    {u"LICENCE", TTypeField::Licence},
    {u"CLASS", TTypeField::Class},
    {u"ID", TTypeField::Id},
    {u"NAME", TTypeField::Name},
    {u"TITLE", TTypeField::Title},
    {u"FIRST", TTypeField::First},
    {u"LAST", TTypeField::Last},
    {u"SEX", TTypeField::Sex},
    {u"BIRTH", TTypeField::Birth},
    {u"EXPIRY", TTypeField::Expiry},
    {u"PROVINCE", TTypeField::Province},
}};

constexpr std::array<std::pair<std::u16string_view, TTemplateStep::TKind>, 3> KeyNames = {{
    {u"TAB", TTemplateStep::TKind::Tab},
    {u"ENTER", TTemplateStep::TKind::Enter},
    {u"ESC", TTemplateStep::TKind::Escape},
}};

constexpr std::u16string_view DefaultDatePattern = u"DD/MM/YYYY";
// BBBB and YYYY come before YY, so a four-letter year is taken as one token.
constexpr std::u16string_view DatePatternTokens[] = {u"BBBB", u"YYYY", u"YY", u"DD", u"MM"};

bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::string Braced(std::u16string_view inside) {
    // Appended rather than added to a literal: gcc 12 warns falsely of an overlap there.
    std::string text(1, '{');
    AppendUtf8(text, inside);
    text.push_back('}');
    return text;
}

// The date pattern's error, or empty when each of its letters is part of a token.
std::string DatePatternError(std::u16string_view placeholder, std::u16string_view pattern) {
    if (pattern.empty()) {
        return Braced(placeholder) + ": an empty date pattern";
    }
    // Non-letters are separators and are skipped; each run of letters must split into tokens from
    // the table. "YYYY-MM-DD" reads as YYYY, MM, DD, while "DD/MM/YYY" fails at its last "Y" once
    // YY is taken.
    for (std::size_t i = 0; i < pattern.size();) {
        if (!IsLetter(pattern[i])) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        for (const std::u16string_view token : DatePatternTokens) {
            if (pattern.substr(i, token.size()) == token) {
                length = token.size();
                break;
            }
        }
        if (length == 0) {
            return Braced(placeholder) + ": \"" + ToUtf8(pattern.substr(i, 1)) +
                   "\" is no date pattern letter (DD, MM, YYYY, YY, BBBB)";
        }
        i += length;
    }
    return {};
}

// A whole number of milliseconds from 0 to MaxTemplateDelayMs, digits only.
std::optional<int> DelayValue(std::u16string_view digits) {
    // Five digits at most keep the sum well within int before the range check; "10000" is
    // accepted, "10001" is not.
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    if (value > MaxTemplateDelayMs) {
        return std::nullopt;
    }
    return value;
}

// One braced part, its braces taken off: the step, or the error.
std::string ReadPlaceholder(std::u16string_view inside, TTemplateStep& step) {
    // DELAY= is tested first, and the text after its "=" must be the digits: "{DELAY=250}" gives
    // 250, and "{DELAY=}" is an error.
    if (inside.starts_with(u"DELAY=")) {
        const std::optional<int> ms = DelayValue(inside.substr(6));
        if (!ms) {
            return Braced(inside) + ": the pause is a whole number of milliseconds, 0 to " +
                   std::to_string(MaxTemplateDelayMs);
        }
        step.Kind = TTemplateStep::TKind::Delay;
        step.DelayMs = *ms;
        return {};
    }
    for (const auto& [name, kind] : KeyNames) {
        if (inside == name) {
            step.Kind = kind;
            return {};
        }
    }
    // Without a colon the whole inside is the name; with one, only what precedes it is compared
    // with the field names.
    const std::size_t colon = inside.find(u':');
    const std::u16string_view name = inside.substr(0, colon);
    const TTypeField* field = nullptr;
    for (const auto& [fieldName, value] : FieldNames) {
        if (name == fieldName) {
            field = &value;
        }
    }
    if (field == nullptr) {
        return "unknown placeholder or key " + Braced(inside) +
               " (placeholders: {LICENCE} {CLASS} {ID} {NAME} {TITLE} {FIRST} {LAST} {SEX} "
               "{BIRTH} {EXPIRY} {PROVINCE}; keys: {TAB} {ENTER} {ESC} {DELAY=MS}; braces: {{ "
               "}})";
    }
    step.Kind = TTemplateStep::TKind::Field;
    step.Field = *field;
    // BIRTH always gets a pattern, the default when no colon is given; "{BIRTH:}" gives an empty
    // pattern and so an error.
    if (*field == TTypeField::Birth) {
        step.DatePattern =
            colon == std::u16string_view::npos ? DefaultDatePattern : inside.substr(colon + 1);
        return DatePatternError(inside, step.DatePattern);
    }
    if (colon == std::u16string_view::npos) {
        return {};
    }
    const std::u16string_view texts = inside.substr(colon + 1);
    // Any field other than SEX and BIRTH is an error when it has a colon.
    if (*field != TTypeField::Sex) {
        return Braced(inside) + ": {" + ToUtf8(name) +
               "} takes no pattern (only {BIRTH:...} and {SEX:M/F} do)";
    }
    const std::size_t slash = texts.find(u'/');
    // Exactly one "/" is required; either text may be empty, so "{SEX:/F}" gives an empty male
    // text.
    if (slash == std::u16string_view::npos || texts.find(u'/', slash + 1) != texts.npos) {
        return Braced(inside) +
               ": two texts, the male's and the female's, one \"/\" between them, as {SEX:M/F}";
    }
    step.SexTexts = true;
    step.Male = texts.substr(0, slash);
    step.Female = texts.substr(slash + 1);
    return {};
}

} // namespace

std::string_view TypeFieldName(TTypeField field) {
    switch (field) {
    case TTypeField::Licence:
        return "LICENCE";
    case TTypeField::Class:
        return "CLASS";
    case TTypeField::Id:
        return "ID";
    case TTypeField::Name:
        return "NAME";
    case TTypeField::Title:
        return "TITLE";
    case TTypeField::First:
        return "FIRST";
    case TTypeField::Last:
        return "LAST";
    case TTypeField::Sex:
        return "SEX";
    case TTypeField::Birth:
        return "BIRTH";
    case TTypeField::Expiry:
        return "EXPIRY";
    case TTypeField::Province:
        return "PROVINCE";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

TTemplateParse ParseTypeTemplate(std::u16string_view text) {
    TTemplateParse parse;
    TTypeTemplate result;
    std::u16string pending; // text not yet made a step
    // Text gathered between placeholders becomes one Text step. It is flushed before each
    // placeholder step and at the end, so the steps keep the template's order.
    const auto flush = [&] {
        if (!pending.empty()) {
            TTemplateStep step;
            step.Text = std::exchange(pending, {});
            result.Steps.push_back(std::move(step));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'}') {
            // A "}" is valid only when doubled; "}}" adds one brace and skips the second.
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                pending.push_back(u'}');
                ++i;
                continue;
            }
            parse.Error = "a \"}\" without its \"{\" at character " + std::to_string(i + 1) +
                          " (a brace to type is written }})";
            return parse;
        }
        if (c != u'{') {
            // Rejects C0 controls, DEL and the C1 range; Tab and Enter must be written as keys.
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                parse.Error = "a control character at character " + std::to_string(i + 1) +
                              " (keys are written {TAB}, {ENTER}, {ESC})";
                return parse;
            }
            pending.push_back(c);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            pending.push_back(u'{');
            ++i;
            continue;
        }
        // The placeholder ends at the next brace, which must be a "}": "{NAME{TAB}" fails at
        // character 1, since its next brace is "{".
        const std::size_t close = text.find_first_of(u"{}", i + 1);
        if (close == std::u16string_view::npos || text[close] != u'}') {
            parse.Error = "a \"{\" without its \"}\" at character " + std::to_string(i + 1) +
                          " (a brace to type is written {{)";
            return parse;
        }
        TTemplateStep step;
        const std::string error = ReadPlaceholder(text.substr(i + 1, close - i - 1), step);
        if (!error.empty()) {
            parse.Error = error;
            return parse;
        }
        flush();
        result.Steps.push_back(std::move(step));
        // Jumps to the "}"; the loop's ++i then moves past it.
        i = close;
    }
    flush();
    // A template that is only "{{" still gives a Text step, so only an empty text fails here.
    if (result.Steps.empty()) {
        parse.Error = "an empty template types nothing";
        return parse;
    }
    parse.Template = std::move(result);
    return parse;
}

} // namespace tolvik::desk
