// Mapping typed swipes back to the reader's text, checked with swipes a real X server typed
// under the Thai and Russian layouts (tests/data/typed-swipes.tsv, recorded on Xvfb by
// tests/keymap/record_layout_typing.py), with Caps Lock off and on.

#include "tools/TypedLineRepair.h"

#include "keymap/LayoutInverse.h"
#include "keymap/ReaderKeyMap.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace tolvik;

namespace {

const keymap::LayoutInverse& Inverse(const std::string& layoutId) {
    static const keymap::ReaderKeyMap reader;
    static std::map<std::string, std::unique_ptr<keymap::LayoutInverse>> inverses;
    std::unique_ptr<keymap::LayoutInverse>& inverse = inverses[layoutId];
    if (!inverse) {
        inverse = std::make_unique<keymap::LayoutInverse>(reader, layoutId);
    }
    return *inverse;
}

} // namespace

TEST(TypedLineRepair, RecoversTheSwipesTheXServerTypedUnderOtherLayouts) {
    QFile file(TOLVIK_TEST_DATA_DIR "/typed-swipes.tsv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        SCOPED_TRACE(QStringLiteral("%1 Caps Lock %2: %3")
                         .arg(fields[0], fields[1], fields[2])
                         .toStdString());
        ASSERT_NE(fields[3], fields[2]) << "the layout changed nothing";
        TypedLineRepair repair(Inverse(fields[0].toStdString()));
        std::u16string repaired, error;
        EXPECT_TRUE(repair.Repair(fields[3].toStdU16String(), repaired, error))
            << QString::fromStdU16String(error).toStdString();
        EXPECT_EQ(QString::fromStdU16String(repaired).toStdString(), fields[2].toStdString());
        ++rows;
    }
    EXPECT_EQ(rows, 16);
}

TEST(TypedLineRepair, NamesTheCharacterThatCannotBeMappedBack) {
    struct Case {
        const char* layout;
        QString line;
        QString error;
    };
    const Case cases[] = {
        {"ru", u"%:ВЩУก"_qs,
         u"character 'ก' (U+0E01) at position 6 is typed by no key of the card reader under "
         "layout ru"_qs},
        {"th", u"๔ู\uFFFDจ"_qs,
         "character U+FFFD at position 3 is typed by no key of the card reader under layout th"},
        // A character outside the Basic Multilingual Plane counts as one.
        {"th", u"๔\U0001F600ก"_qs,
         u"character '\U0001F600' (U+1F600) at position 2 is typed by no key of the card reader "
         "under layout th"_qs},
        {"th", u"๔\tก"_qs,
         "character U+0009 at position 2 is typed by no key of the card reader under layout th"},
        {"th(pat)", u"๔_"_qs,
         "character '_' (U+005F) at position 2 is ambiguous under layout th(pat): the card "
         "reader's '&' or '`'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        TypedLineRepair repair(Inverse(c.layout));
        std::u16string repaired, error;
        EXPECT_FALSE(repair.Repair(c.line.toStdU16String(), repaired, error));
        EXPECT_EQ(QString::fromStdU16String(error).toStdString(), c.error.toStdString());
    }
}

// Caps Lock on a Cyrillic layout: the letters of track 1 come in the other case, and only
// the Caps Lock reading holds no lower-case letter. A Thai layout ignores Caps Lock.
TEST(TypedLineRepair, TakesTheCapsLockReadingOnlyWhenTheOtherCannotBeASwipe) {
    TypedLineRepair russian(Inverse("ru"));
    std::u16string repaired, error;
    ASSERT_TRUE(russian.Repair(u"%:вщу;ощрт;ькЮ::,", repaired, error));
    EXPECT_EQ(repaired, u"%^DOE$JOHN$MR.^^?");
    ASSERT_TRUE(russian.Repair(u"%:ВЩУ;ОЩРТ;ЬКю::,", repaired, error));
    EXPECT_EQ(repaired, u"%^DOE$JOHN$MR.^^?");
    // Neither reading is a swipe: the one without Caps Lock stands.
    ASSERT_TRUE(russian.Repair(u"фФ", repaired, error));
    EXPECT_EQ(repaired, u"aA");
}

TEST(TypedLineRepair, OnlyTheUsLayoutIsTheIdentity) {
    EXPECT_TRUE(TypedLineRepair(Inverse("us")).IsIdentity());
    for (const char* layout : {"th", "ru", "de(nodeadkeys)", "fr", "gb"}) {
        EXPECT_FALSE(TypedLineRepair(Inverse(layout)).IsIdentity()) << layout;
    }
}
