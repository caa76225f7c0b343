#include "regional/LocaleDateSeparator.h"

#include <gtest/gtest.h>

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
