#include "regional/LocaleDateSeparator.h"

#include "regional/DateSeparatorPattern.h"
#include "regional/UserDateSeparator.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unicode/uloc.h>
#include <utility>
#include <vector>

using namespace tolvik;

namespace {

// Qt carries the locale data itself, so these hold whatever the machine has installed.
struct LocaleCase {
    const char* locale;
    const char* separator;
};

const LocaleCase LocaleCases[] = {
    {"th_TH", "/"},  // d/M/yy
    {"en_US", "/"},  // M/d/yy
    {"de_DE", "."},  // dd.MM.yy
    {"nl_NL", "-"},  // dd-MM-yyyy
    {"hu_HU", ". "}, // yyyy. MM. dd.
    {"bg_BG", "."},  // d.MM.yy 'г'.
    {"C", "/"},      // d MMM yyyy: no regional choice
};

TEST(LocaleDateSeparator, FromTheShortDateFormat) {
    for (const LocaleCase& locale : LocaleCases) {
        SCOPED_TRACE(locale.locale);
        EXPECT_EQ(LocaleDateSeparator(QLocale(QString::fromLatin1(locale.locale))),
                  QString::fromUtf8(locale.separator));
    }
}

} // namespace

namespace {

// The environment of one run: each name set to its value, or unset for none.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> names) {
        for (const auto& [name, value] : names) {
            const char* old = std::getenv(name);
            FSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : FSaved) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The decoder's separator (CLDR through ICU) is the window's (CLDR as Qt carries it) for
// every locale ICU knows, by itself, with its code set and as the format's locale alone.
TEST(UserDateSeparator, IsQtsForEveryLocale) {
    for (int i = 0; i < uloc_countAvailable(); ++i) {
        const std::string name = uloc_getAvailable(i);
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromStdString(name));
        const QString qt = LocaleDateSeparator(locale);
        // As the format's locale alone, also a C locale's format counts ("d MMM yyyy").
        const QString qtFormat = QString::fromStdU16String(
            DateSeparatorFromPattern(locale.dateFormat(QLocale::ShortFormat).toStdU16String(),
                                     [](char16_t c) { return QChar(c).isLetter(); }));
        const std::string utf8 = name + ".UTF-8";
        {
            const ScopedEnvironment environment({{"LC_ALL", nullptr},
                                                 {"LC_TIME", nullptr},
                                                 {"LC_MESSAGES", nullptr},
                                                 {"LANGUAGE", nullptr},
                                                 {"LANG", utf8.c_str()}});
            EXPECT_EQ(QString::fromStdU16String(UserDateSeparator()), qt);
        }
        const ScopedEnvironment environment({{"LC_ALL", nullptr},
                                             {"LC_TIME", name.c_str()},
                                             {"LC_MESSAGES", nullptr},
                                             {"LANGUAGE", nullptr},
                                             {"LANG", "en_US.UTF-8"}});
        EXPECT_EQ(QString::fromStdU16String(UserDateSeparator()), qtFormat);
    }
}

} // namespace
