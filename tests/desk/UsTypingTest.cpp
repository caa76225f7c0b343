// Whether a layout types what a card reader sends as the US layout does.

#include "desk/UsTyping.h"

#include "tests/desk/UsKeys.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

using namespace tolvik;
using desk::TTypedKey;

namespace {

// A layout as the US one with some keys and levels changed.
using TChanges = std::map<std::pair<uint32_t, bool>, TTypedKey>;

struct TypingCase {
    const char* name;
    TChanges changes;
    bool typesAsUs;
};

class UsTypingTest : public testing::TestWithParam<TypingCase> {};

TEST_P(UsTypingTest, EveryReaderCharacterAsOnTheUsLayout) {
    const desk::TReaderKeyTable us = test::UsKeyTable();
    const TChanges& changes = GetParam().changes;
    const desk::TLayoutKeys layout = [&](uint32_t code, bool shift) {
        const auto changed = changes.find({code, shift});
        return changed != changes.end() ? changed->second
                                        : TTypedKey{us.Characters[code][shift ? 1 : 0], false};
    };
    EXPECT_EQ(desk::TypesAsUs(us, layout), GetParam().typesAsUs);
}

constexpr uint32_t Key2 = 3, Key6 = 7, Apostrophe = 40, Q = 16, Space = 57, LessGreater = 86;

INSTANTIATE_TEST_SUITE_P(
    Layouts, UsTypingTest,
    testing::Values(TypingCase{"Us", {}, true},
                    // US International: "'" and "^" are dead keys (O'NEIL lost its "'").
                    TypingCase{"UsInternational",
                               {{{Apostrophe, false}, {0, true}}, {{Key6, true}, {0, true}}},
                               false},
                    // A dead key that reports its character still types nothing at once.
                    TypingCase{"DeadCaret", {{{Key6, true}, {U'^', true}}}, false},
                    // UK English: '"' on Shift+2, "@" on Shift+'.
                    TypingCase{"UnitedKingdom",
                               {{{Key2, true}, {U'"', false}}, {{Apostrophe, true}, {U'@', false}}},
                               false},
                    TypingCase{"Dvorak", {{{Q, false}, {U'\'', false}}}, false},
                    TypingCase{"NoSpace", {{{Space, false}, {0, false}}}, false},
                    // Keys a reader never presses may type what they like (pc105's extra key).
                    TypingCase{"ExtraKey", {{{LessGreater, false}, {U'\\', false}}}, true},
                    // Space types both ways; the reader presses it without Shift.
                    TypingCase{"ShiftedSpace", {{{Space, true}, {0, false}}}, true}),
    [](const testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

} // namespace
