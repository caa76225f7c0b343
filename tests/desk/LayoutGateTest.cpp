// The keyboard indicator and the gate on it.

#include "desk/LayoutGate.h"

#include "cardreader/TextUtils.h"

#include <gtest/gtest.h>

using tolvik::desk::TLayoutGate;

namespace {

struct GateCase {
    std::u16string_view language;
    std::u16string_view indicator;
    bool accepts;
    bool warns;
};

class LayoutGateTest : public testing::TestWithParam<GateCase> {};

TEST_P(LayoutGateTest, IndicatorGateAndWarningFollowTheLanguage) {
    const GateCase& c = GetParam();
    TLayoutGate gate;
    gate.SetLanguage(c.language);
    EXPECT_EQ(gate.IndicatorText(), c.indicator);
    EXPECT_EQ(gate.AcceptsTyping(), c.accepts);

    TLayoutGate changed;
    EXPECT_EQ(changed.LanguageChanged(c.language), c.warns);
    EXPECT_EQ(changed.IndicatorText(), c.indicator);
    EXPECT_EQ(changed.AcceptsTyping(), c.accepts);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LayoutGateTest,
    testing::Values(GateCase{u"English", u"KBD: ENGLISH", true, false},
                    GateCase{u"english", u"KBD: ENGLISH", true, false},
                    GateCase{u"Thai", u"KBD: THAI", false, true},
                    GateCase{u"German", u"KBD: GERMAN", false, false},
                    // Only a-z are upper-cased.
                    GateCase{u"Norwegian Bokmål", u"KBD: NORWEGIAN BOKMåL", false, false},
                    // No name: capture is blocked as for any other language.
                    GateCase{u"", u"KBD: ", false, false},
                    // The comparison is exact.
                    GateCase{u"English (US)", u"KBD: ENGLISH (US)", false, false},
                    GateCase{u"Southern Thai", u"KBD: SOUTHERN THAI", false, true}));

TEST(LayoutGate, StartsOpenAndEveryThaiNotificationWarnsAgain) {
    TLayoutGate gate;
    EXPECT_EQ(gate.IndicatorText(), u"KBD: ENGLISH");
    EXPECT_TRUE(gate.AcceptsTyping());
    EXPECT_TRUE(gate.LanguageChanged(u"Thai"));
    EXPECT_TRUE(gate.LanguageChanged(u"Thai"));
    EXPECT_FALSE(gate.LanguageChanged(u"English"));
    EXPECT_TRUE(gate.AcceptsTyping());
}

// A Thai layout at start-up shows and blocks, as after a change.
TEST(LayoutGate, ThaiAtStartUpBlocksTyping) {
    TLayoutGate gate;
    gate.SetLanguage(u"Thai");
    EXPECT_EQ(gate.IndicatorText(), u"KBD: THAI");
    EXPECT_FALSE(gate.AcceptsTyping());
}

} // namespace

namespace {

// An English layout that does not type as the US one keeps its indicator and warns of
// nothing; its swipes are read by key code instead of as typed. Other languages keep the gate.
TEST(LayoutGate, EnglishNotTypingAsUsIsReadByKeyCode) {
    struct Case {
        std::u16string_view language;
        bool typesAsUs, accepts, readsKeyCodes;
    };
    for (const Case c : {Case{u"English", true, true, false}, Case{u"English", false, false, true},
                         Case{u"German", false, false, false}, Case{u"Thai", true, false, false}}) {
        TLayoutGate gate;
        EXPECT_EQ(gate.LanguageChanged(c.language, c.typesAsUs), c.language == u"Thai");
        EXPECT_EQ(gate.IndicatorText(), u"KBD: " + tolvik::UpperCase(c.language));
        EXPECT_EQ(gate.AcceptsTyping(), c.accepts);
        EXPECT_EQ(gate.ReadsKeyCodes(), c.readsKeyCodes);
    }
    TLayoutGate gate;
    gate.SetLanguage(u"English", false);
    gate.SetLanguage(u"English");
    EXPECT_TRUE(gate.AcceptsTyping());
}

} // namespace
