// The key-map library against xkb-data, checked with what a real X server delivered:
// tests/data/layout-typing.tsv holds, per layout and Caps Lock state, the text Xlib made of
// each key press of a US card reader on Xvfb (the X server compiled the layout itself;
// record_layout_typing.py recorded it). Nothing here comes from the library under test.

#include "keymap/KeymapCompiler.h"
#include "keymap/LayoutInverse.h"
#include "keymap/ReaderKeyMap.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace tolvik::keymap;

namespace {

struct Typing {
    std::string layout;
    CapsLock caps = CapsLock::Off;
    uint32_t xKeyCode = 0;
    bool shift = false;
    char32_t reader = 0;
    uint32_t keysym = 0;
    std::u32string text;
};

std::vector<Typing> ReadTypings() {
    std::ifstream file(TOLVIK_TEST_DATA_DIR "/layout-typing.tsv");
    EXPECT_TRUE(file) << "cannot read layout-typing.tsv";
    std::vector<Typing> typings;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string caps, keyCode, shift, reader, keysym, text;
        Typing t;
        std::getline(fields, t.layout, '\t');
        std::getline(fields, caps, '\t');
        std::getline(fields, keyCode, '\t');
        std::getline(fields, shift, '\t');
        std::getline(fields, reader, '\t');
        std::getline(fields, keysym, '\t');
        std::getline(fields, text, '\t');
        t.caps = caps == "on" ? CapsLock::On : CapsLock::Off;
        t.xKeyCode = std::stoul(keyCode);
        t.shift = shift == "1";
        t.reader = std::stoul(reader, nullptr, 16);
        t.keysym = std::stoul(keysym, nullptr, 16);
        if (text != "-") {
            std::istringstream codePoints(text);
            std::string codePoint;
            while (codePoints >> codePoint) {
                t.text.push_back(std::stoul(codePoint, nullptr, 16));
            }
        }
        typings.push_back(t);
    }
    return typings;
}

const std::vector<Typing>& Typings() {
    static const std::vector<Typing> typings = ReadTypings();
    return typings;
}

// The X protocol's dead keysyms (dead_grave to dead_longsolidusoverlay).
bool IsDeadKeysym(uint32_t keysym) {
    return keysym >= 0xfe50 && keysym <= 0xfe93;
}

const ReaderKeyMap& Reader() {
    static const ReaderKeyMap reader;
    return reader;
}

std::string Show(char32_t c) {
    std::ostringstream out;
    out << "U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
    return out.str();
}

} // namespace

TEST(ReaderKeyMap, EveryKeyMeansWhatTheXServerTypesOnTheUsLayout) {
    int checked = 0;
    for (const Typing& t : Typings()) {
        // The reader's character of a key and level does not depend on the layout.
        EXPECT_EQ(Reader().Character(t.xKeyCode, t.shift), t.reader)
            << t.layout << " key " << t.xKeyCode;
        if (t.layout == "us" && t.caps == CapsLock::Off) {
            EXPECT_EQ(t.text, std::u32string(1, t.reader)) << "the recording itself";
            const std::optional<ReaderKey> key = Reader().KeyOf(t.reader);
            ASSERT_TRUE(key) << Show(t.reader);
            EXPECT_EQ(key->xKeyCode, t.xKeyCode) << Show(t.reader);
            EXPECT_EQ(key->shift, t.shift) << Show(t.reader);
            EXPECT_EQ(Reader().CharacterOfEvdevCode(t.xKeyCode - ReaderKeyMap::EvdevToX, t.shift),
                      t.reader);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 95);
}

TEST(ReaderKeyMap, KnowsEnterAndTheShiftKeys) {
    EXPECT_EQ(Reader().Character(36, false), U'\r');  // Return
    EXPECT_EQ(Reader().Character(104, false), U'\r'); // keypad Enter
    EXPECT_TRUE(Reader().IsShiftKey(50));
    EXPECT_TRUE(Reader().IsShiftKey(62));
    EXPECT_FALSE(Reader().IsShiftKey(66)); // Caps Lock
    EXPECT_FALSE(Reader().IsShiftKey(38));
    EXPECT_EQ(Reader().Character(300, false), 0u);
    EXPECT_FALSE(Reader().KeyOf(U'\r'));
    EXPECT_FALSE(Reader().KeyOf(U'\u0E01'));
}

// Per layout and Caps Lock state: every reader character whose key types one character maps
// back to itself, unless the X server shows that character on two reader keys (ambiguous);
// dead keys are exactly those the X server reports.
TEST(LayoutInverse, MapsTypedCharactersBackAsTheXServerTypedThem) {
    std::map<std::pair<std::string, CapsLock>, std::vector<const Typing*>> groups;
    for (const Typing& t : Typings()) {
        groups[{t.layout, t.caps}].push_back(&t);
    }
    const std::set<std::string> layouts{"th", "th(tis)",        "th(pat)", "ru",
                                        "de", "de(nodeadkeys)", "fr",      "us"};
    std::set<std::string> seen;
    std::vector<std::string> silentRows;
    for (const auto& [key, rows] : groups) {
        const auto& [layoutId, caps] = key;
        seen.insert(layoutId);
        SCOPED_TRACE(layoutId + (caps == CapsLock::On ? " with Caps Lock" : ""));
        const LayoutInverse inverse(Reader(), layoutId);

        std::map<std::u32string, std::u32string> sources;
        std::u32string dead, silent;
        for (const Typing* t : rows) {
            if (IsDeadKeysym(t->keysym)) {
                dead.push_back(t->reader);
            } else if (t->text.empty()) {
                silent.push_back(t->reader);
            } else if (t->text.size() == 1) {
                sources[t->text].push_back(t->reader);
            }
        }
        EXPECT_EQ(inverse.DeadKeyCharacters(caps), dead);
        EXPECT_EQ(inverse.SilentCharacters(caps), silent);

        int recovered = 0, ambiguous = 0;
        for (const Typing* t : rows) {
            if (IsDeadKeysym(t->keysym)) {
                continue;
            }
            if (t->text.size() != 1) {
                silentRows.push_back(layoutId + (caps == CapsLock::On ? "+caps " : " ") +
                                     Show(t->reader));
                continue;
            }
            const char32_t typed = t->text[0];
            EXPECT_EQ(inverse.Typed(t->reader, caps), typed) << Show(t->reader);
            const InverseLookup found = inverse.Find(typed, caps);
            if (sources[t->text].size() > 1) {
                EXPECT_EQ(found.status, InverseLookup::Status::Ambiguous) << Show(typed);
                EXPECT_EQ(inverse.Candidates(typed, caps), sources[t->text]) << Show(typed);
                ++ambiguous;
            } else {
                EXPECT_EQ(found.status, InverseLookup::Status::Found) << Show(typed);
                EXPECT_EQ(found.readerCharacter, t->reader) << Show(typed);
                ++recovered;
            }
        }
        EXPECT_EQ(inverse.IsIdentity(caps), layoutId == "us" && caps == CapsLock::Off);
        std::cout << "[ figures  ] " << layoutId << (caps == CapsLock::On ? " caps on " : " ")
                  << ": " << recovered << " recovered, " << ambiguous << " ambiguous, "
                  << dead.size() << " dead, " << silent.size() << " typing nothing\n";
    }
    EXPECT_EQ(seen, layouts);
    // The French "µ" (Shift on the backslash key) upper-cased by Caps Lock is no character
    // (Xlib makes it keysym 0x39C, which names none): the one key that types nothing.
    EXPECT_EQ(silentRows, std::vector<std::string>{"fr+caps U+7C"});
}

TEST(LayoutInverse, CharactersNoReaderKeyTypes) {
    const LayoutInverse thai(Reader(), "th");
    EXPECT_EQ(thai.Find(U'A', CapsLock::Off).status, InverseLookup::Status::NotTyped);
    EXPECT_EQ(thai.Find(U'\uFFFD', CapsLock::Off).status, InverseLookup::Status::NotTyped);
    EXPECT_EQ(thai.Find(U'\U0001F600', CapsLock::Off).status, InverseLookup::Status::NotTyped);
    EXPECT_EQ(thai.Typed(U'\r', CapsLock::Off), 0u);
}

TEST(LayoutInverse, UnknownLayoutsAreNamed) {
    // pc, capslock and empty compile, but are no layouts of the registry.
    for (const std::string name :
         {"xx", "th(bogus)", "us,th", "../th", "", "pc", "capslock", "empty"}) {
        try {
            const LayoutInverse inverse(Reader(), name);
            ADD_FAILURE() << name << " compiled";
        } catch (const KeymapError& error) {
            EXPECT_NE(std::string(error.what()).find("'" + name + "'"), std::string::npos)
                << error.what();
        }
    }
}
