// Mapping typed swipes back to the reader's text, checked with swipes a real X server typed
// under the Thai and Russian layouts (tests/data/typed-swipes.tsv, recorded on Xvfb by
// tests/keymap/record_layout_typing.py), with Caps Lock off and on.

#include "tools/TypedLineRepair.h"

#include "keymap/LayoutInverse.h"
#include "keymap/ReaderKeyMap.h"
#include "tests/tools/MemoryInput.h"
#include "tools/SwipeLineReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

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

namespace {

// What the decoder gets for a line either way: whether it maps back, and to what or why not.
struct Repaired {
    bool ok = false;
    std::u16string text;
    std::u16string error;
    bool operator==(const Repaired&) const = default;
};

// The lines of input through the exact path: decoded to UTF-16 by the line reader, then
// repaired; and through the decoder's path: the bytes straight through RepairWellFormed,
// the exact path where it declines. tookFast counts the lines the fast path took.
std::pair<std::vector<Repaired>, std::vector<Repaired>>
BothWays(TypedLineRepair& repair, const QByteArray& input, std::vector<bool>& tookFast) {
    std::vector<Repaired> exact, fast;
    const std::string_view data(input.constData(), std::size_t(input.size()));
    {
        MemoryInput buffer(data);
        SwipeLineReader lines(buffer);
        std::u16string line;
        while (lines.ReadLine(line)) {
            Repaired r;
            r.ok = repair.Repair(line, r.text, r.error);
            exact.push_back(r);
        }
    }
    MemoryInput buffer(data);
    SwipeLineReader lines(buffer);
    std::string_view bytes;
    std::u16string line;
    while (lines.ReadLineBytes(bytes)) {
        Repaired r;
        const bool took = repair.RepairWellFormed(bytes, r.text);
        tookFast.push_back(took);
        if (took) {
            r.ok = true;
        } else {
            r.text.clear();
            lines.Decode(bytes, line);
            r.ok = repair.Repair(line, r.text, r.error);
        }
        fast.push_back(r);
    }
    return {exact, fast};
}

} // namespace

// The fast path from UTF-8 takes only well-formed lines it maps completely; every other line
// goes the exact way, so that answers and messages are the same as decoding first.
TEST(TypedLineRepair, TheFastPathFromUtf8AgreesWithDecodingFirst) {
    struct Case {
        const char* layout;
        QByteArray line; // one line of input, without its ending unless the case is about one
        std::vector<bool> fast; // per line read: whether the fast path takes it
    };
    const QByteArray thai = QByteArray("๔ูฏฯฎจ๓"); // "%^DOE1$" typed under th
    const Case cases[] = {
        {"th", thai, {true}},
        {"th", "", {}},
        {"th", "\xef\xbb\xbf" + thai, {false}},             // byte order mark at the start
        {"th", thai + "\xef\xbb\xbf" + thai, {false}},      // and inside the line
        {"th", thai + "\xff" + thai, {false}},              // a byte UTF-8 never holds
        {"th", thai + "\xb8", {false}},                     // a stray continuation byte
        {"th", thai + "\xe0\xb8", {false}},                 // cut short at the line's end
        {"th", "\xe0\xb8" + thai, {false}},                 // cut short before a character
        {"th", "\xe0\x80\xa5" + thai, {false}},             // overlong '%'
        {"th", "\xc0\xa5" + thai, {false}},                 // overlong '%', two bytes
        {"th", "\xe0\x82\xa5", {false}},                    // overlong U+00A5
        {"th", thai + "\xed\xa0\x80\xed\xb0\x80", {false}}, // a surrogate pair as UTF-8
        {"th", thai + "\xed\xbf\xbf", {false}},             // a lone low surrogate
        {"th", thai + "\xf0\x9f\x98\x80", {false}},         // an astral character
        {"th", thai + "\xf4\x90\x80\x80", {false}},         // past U+10FFFF
        {"th", thai + "\t", {false}},                       // a control character
        {"th", thai + QByteArray(1, '\0') + thai, {false}}, // a NUL
        {"th", thai + "\r" + thai + "\r\n" + thai, {true, true, true}}, // lone CR, CR LF
        {"th", thai + "\r\xe0\xb8\r" + thai, {true, false, true}},
        {"th", QByteArray("๔ก"), {false}},      // ก: typed by no reader key
        {"th(pat)", QByteArray("๔_"), {false}}, // ambiguous under th(pat)
        // Under ru, Caps Lock off and on: the fast path leaves the Caps Lock rule to Repair.
        {"ru", QByteArray("%:ВЩУ;ОЩРТ;ЬКю::,"), {true}},
        {"ru", QByteArray("%:вщу;ощрт;ькЮ::,"), {false}},
        {"ru", QByteArray("фФ"), {false}},
        {"ru", QByteArray("%:Ё"), {false}},           // Ё: the reader's "~", either way
        {"de(nodeadkeys)", QByteArray("%ä"), {true}}, // two bytes: the reader's apostrophe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ": " + c.line.toHex(' ').toStdString());
        TypedLineRepair repair(Inverse(c.layout));
        std::vector<bool> tookFast;
        const auto [exact, fast] = BothWays(repair, c.line, tookFast);
        EXPECT_EQ(tookFast, c.fast);
        ASSERT_EQ(fast.size(), exact.size());
        for (std::size_t i = 0; i < exact.size(); ++i) {
            EXPECT_EQ(fast[i], exact[i])
                << "line " << i + 1 << ": fast '"
                << QString::fromStdU16String(fast[i].text).toStdString() << "', exact '"
                << QString::fromStdU16String(exact[i].text).toStdString() << "' "
                << QString::fromStdU16String(exact[i].error).toStdString();
        }
    }
}

// Every sequence of one to three bytes after a Thai swipe's start, and every four-byte one
// on the leading bytes that begin them: where the fast path takes a line, the exact path
// gives the same text.
TEST(TypedLineRepair, TheFastPathTakesNoLineTheExactPathReadsOtherwise) {
    TypedLineRepair repair(Inverse("th"));
    const QByteArray thai = QByteArray("๔ู");
    std::u16string fast, exact, error;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::size_t taken = 0;
    std::size_t checked = 0;
    const auto check = [&](const QByteArray& line) {
        ++checked;
        if (!repair.RepairWellFormed(std::string_view(line.data(), std::size_t(line.size())),
                                     fast)) {
            return;
        }
        ++taken;
        const QString decoded = decoder.decode(line);
        ASSERT_TRUE(repair.Repair(decoded.toStdU16String(), exact, error))
            << line.toHex(' ').toStdString();
        ASSERT_EQ(fast, exact) << line.toHex(' ').toStdString();
    };
    for (int a = 0; a < 256; ++a) {
        check(thai + char(a));
        for (int b = 0; b < 256; ++b) {
            check(thai + char(a) + char(b));
            if (a >= 0xe0) {
                for (int d = 0; d < 256; ++d) {
                    check(thai + char(a) + char(b) + char(d));
                }
            }
        }
    }
    // The reader's 95 characters typed under th, less those the layout types as itself
    // beside them: the fast path does take lines.
    EXPECT_GT(taken, 90u);
    EXPECT_EQ(checked, 256u + 256u * 256u + 32u * 256u * 256u);
}
