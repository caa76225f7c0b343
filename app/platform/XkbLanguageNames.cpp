#include "XkbLanguageNames.h"

#include <QLocale>
#include <memory>
#include <xkbcommon/xkbregistry.h>

namespace tolvik::platform {

namespace {

struct RegistryDeleter {
    void operator()(rxkb_context* context) const { rxkb_context_unref(context); }
};

std::string LayoutKey(const char* name, const char* variant) {
    std::string key = name;
    if (variant && *variant) {
        key += '(';
        key += variant;
        key += ')';
    }
    return key;
}

} // namespace

XkbLanguageNames::XkbLanguageNames()
    : FLanguageCodes(std::async(std::launch::async, &XkbLanguageNames::ReadRegistry).share()) {}

XkbLanguageNames::LanguageCodes XkbLanguageNames::ReadRegistry() {
    LanguageCodes codes;
    std::unique_ptr<rxkb_context, RegistryDeleter> context(rxkb_context_new(RXKB_CONTEXT_NO_FLAGS));
    if (!context || !rxkb_context_parse_default_ruleset(context.get()))
        return codes;
    for (rxkb_layout* layout = rxkb_layout_first(context.get()); layout;
         layout = rxkb_layout_next(layout)) {
        rxkb_iso639_code* first = rxkb_layout_get_iso639_first(layout);
        if (!first)
            continue; // a variant without languages of its own speaks its layout's
        codes.emplace(LayoutKey(rxkb_layout_get_name(layout), rxkb_layout_get_variant(layout)),
                      rxkb_iso639_code_get_code(first));
    }
    return codes;
}

QString XkbLanguageNames::EnglishName(const QString& layoutId) const {
    const LanguageCodes& codes = FLanguageCodes.get();
    std::string key = layoutId.toStdString();
    auto found = codes.find(key);
    if (found == codes.end()) {
        const auto variantStart = key.find('(');
        if (variantStart != std::string::npos)
            found = codes.find(key.substr(0, variantStart));
    }
    if (found == codes.end())
        return {};
    const QLocale::Language language =
        QLocale::codeToLanguage(QString::fromStdString(found->second));
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    return QLocale::languageToString(language);
}

} // namespace tolvik::platform
