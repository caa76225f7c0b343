#include "regional/DateSeparatorPattern.h"
#include "regional/UserDateSeparator.h"

#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>
#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>

namespace tolvik {

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

std::string_view FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (const std::string_view value = Environment(name); !value.empty()) {
            return value;
        }
    }
    return {};
}

bool IsLetter(char16_t c) {
    return u_isalpha(c);
}

// A locale name without its code set or modifier: "de_DE" of "de_DE.UTF-8@euro".
std::string BaseName(std::string_view name) {
    return std::string(name.substr(0, name.find_first_of(".@")));
}

// Where the desktop program's locale data (the CLDR release Qt 6.4 carries) and ICU 72's
// (CLDR 42) give another separator, by locale, language and script, or language: Qt's. No
// separator: a language Qt does not know, for which it takes the C locale.
struct QtDifference {
    std::string_view locale;
    const char16_t* separator;
};
constexpr QtDifference QtDifferences[] = {
    {"bgc", nullptr}, {"bho", nullptr},  {"raj", nullptr}, {"cv", u"-"},
    {"en_CA", u"-"},  {"en_CH", u"/"},   {"gv", u"/"},     {"kw", u"/"},
    {"my", u"-"},     {"uz_Arab", u"/"}, {"xh", u"-"},
};

// The entry of QtDifferences for the locale (ICU's name, "en_CA"), or none.
const QtDifference* FindQtDifference(const std::string& locale) {
    // With its likely script and territory added ("uz_AF": uz_Arab_AF): the whole name, then
    // language and script, language and territory, language.
    UErrorCode status = U_ZERO_ERROR;
    std::array<char, ULOC_FULLNAME_CAPACITY> full{};
    uloc_addLikelySubtags(locale.c_str(), full.data(), int32_t(full.size()), &status);
    std::array<char, ULOC_LANG_CAPACITY> language{};
    std::array<char, ULOC_SCRIPT_CAPACITY> script{};
    std::array<char, ULOC_COUNTRY_CAPACITY> territory{};
    uloc_getLanguage(full.data(), language.data(), int32_t(language.size()), &status);
    uloc_getScript(full.data(), script.data(), int32_t(script.size()), &status);
    uloc_getCountry(full.data(), territory.data(), int32_t(territory.size()), &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    const std::string l = language.data();
    const std::string s = script.data();
    const std::string t = territory.data();
    for (const std::string& name : {l + "_" + s + "_" + t, l + "_" + s, l + "_" + t, l}) {
        for (const QtDifference& difference : QtDifferences) {
            if (difference.locale == name) {
                return &difference;
            }
        }
    }
    return nullptr;
}

std::string Language(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::array<char, ULOC_LANG_CAPACITY> language{};
    uloc_getLanguage(locale, language.data(), int32_t(language.size()), &status);
    return U_SUCCESS(status) ? std::string(language.data()) : std::string();
}

std::string Language(const std::string& locale) {
    return Language(locale.c_str());
}

void ThrowOnMemory(UErrorCode status) {
    if (status == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
}

// The separator of the locale's short date format as the desktop program has it: from the
// pattern of its Gregorian calendar in ICU's data; none for the C locale and for names of no
// known language (Qt's C locale).
std::optional<std::u16string> LocaleSeparator(std::string_view name) {
    const std::string base = BaseName(name);
    if (base.empty() || base == "C" || base == "POSIX") {
        return std::nullopt;
    }
    if (const QtDifference* difference = FindQtDifference(base)) {
        if (difference->separator == nullptr) {
            return std::nullopt;
        }
        return std::u16string(difference->separator);
    }
    // Qt's data are the Gregorian formats, also where a locale's usual calendar is another
    // (th_TH: Buddhist). Any time zone will do: the pattern is all that is asked for.
    const std::string locale = base + "@calendar=gregorian";
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format =
        udat_open(UDAT_NONE, UDAT_SHORT, locale.c_str(), u"UTC", -1, nullptr, 0, &status);
    ThrowOnMemory(status);
    if (U_FAILURE(status) || format == nullptr) {
        return std::nullopt;
    }
    std::optional<std::u16string> separator;
    // ICU falls back to the default locale, then to its root, where it has no data of the
    // language asked for: then the language is unknown.
    const char* valid = udat_getLocaleByType(format, ULOC_VALID_LOCALE, &status);
    if (U_SUCCESS(status) && valid != nullptr && Language(valid) == Language(base)) {
        std::array<UChar, 256> pattern{};
        const int32_t length =
            udat_toPattern(format, false, pattern.data(), int32_t(pattern.size()), &status);
        if (U_SUCCESS(status) && length > 0 && length <= int32_t(pattern.size())) {
            separator = DateSeparatorFromPattern(
                std::u16string_view(pattern.data(), std::size_t(length)), IsLetter);
        }
    }
    udat_close(format);
    ThrowOnMemory(status);
    return separator;
}

} // namespace

std::u16string UserDateSeparator() {
    // The language, by which Qt tells the C locale: LC_ALL beats LC_MESSAGES beats LANG, and
    // a first entry of LANGUAGE that says otherwise beats them.
    const std::string_view messages = FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (!LocaleSeparator(messages)) {
        return u"/";
    }
    const std::string_view languages = Environment("LANGUAGE");
    if (const std::string_view first = languages.substr(0, languages.find(':'));
        !first.empty() && !LocaleSeparator(first)) {
        return u"/";
    }
    // The format: LC_ALL beats LC_TIME beats LANG; the C locale's is "d MMM yyyy".
    return LocaleSeparator(FirstSet({"LC_ALL", "LC_TIME", "LANG"}))
        .value_or(DateSeparatorFromPattern(u"d MMM yyyy", IsLetter));
}

} // namespace tolvik
