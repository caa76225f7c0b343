// Typing into the program in front (--type) with SendInput, on a scripted system: what each
// key sends, the pauses, and each way a typing ends (the focus moving, a modifier held, an
// elevated program, SendInput refusing); the typer's thread stopped with the window.

#include "desk/KeyTyper.h"
#include "desk/TypeOptions.h"
#include "tests/windows/FakeTypingSystem.h"
#include "windows/SendInputTyper.h"
#include "windows/TypedKeyMark.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::windows::test {
namespace {

using desk::TTypeKey;
using desk::TTypingEnd;
using K = TTypeKey::TKind;

TTypeKey Text(std::u16string text) {
    return {K::Text, std::move(text)};
}
TTypeKey Key(K kind) {
    return {kind, {}};
}
TTypeKey Delay(int ms) {
    return {K::Delay, {}, ms};
}

// A typer on the fake system whose pauses are only counted.
class TyperFixture : public testing::Test {
protected:
    void SetUp() override {
        Typer.SetPause([this](int ms) { Pauses.push_back(ms); });
    }

    // Types keys and waits for the end: the outcome posted to the window's thread. Into the
    // window in front, or into target (the window that had the focus at the swipe's Enter).
    std::optional<desk::TTypingOutcome> TypeAndWait(std::vector<TTypeKey> keys, int delayMs,
                                                    HWND target = nullptr) {
        std::optional<desk::TTypingOutcome> outcome;
        desk::TTypeTarget to = Typer.FocusTarget();
        if (target != nullptr) {
            to.Window = reinterpret_cast<uintptr_t>(target);
        }
        Typer.Type(to, std::move(keys), delayMs,
                   [&outcome](const desk::TTypingOutcome& end) { outcome = end; });
        Typer.Finish();
        EXPECT_EQ(Thread.Calls.size(), 1u);
        for (const auto& call : Thread.Calls) {
            call();
        }
        Thread.Calls.clear();
        return outcome;
    }

    TFakeTypingSystem System;
    TFakeWindowThread Thread;
    TSendInputTyper Typer{System, Thread};
    std::vector<int> Pauses;
};

// One INPUT as it must be: a key of ours, with its unit or key and its direction.
void ExpectInput(const INPUT& input, WORD virtualKey, WORD scan, bool unicode, bool up) {
    EXPECT_EQ(input.type, static_cast<DWORD>(INPUT_KEYBOARD));
    EXPECT_EQ(input.ki.wVk, virtualKey);
    EXPECT_EQ(input.ki.wScan, scan);
    EXPECT_EQ(input.ki.dwFlags, (unicode ? KEYEVENTF_UNICODE : 0u) | (up ? KEYEVENTF_KEYUP : 0u));
    EXPECT_EQ(input.ki.dwExtraInfo, TypedKeyMark);
}

TEST_F(TyperFixture, TypesCharactersAsTheyStandAndKeysAsKeysWithTheDelayBetween) {
    const std::optional<desk::TTypingOutcome> outcome = TypeAndWait(
        {Text(u"MR. ชั"), Key(K::Tab), Text(u"€😀"), Delay(250), Key(K::Enter), Key(K::Escape)}, 15);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, TTypingEnd::Typed);
    // One SendInput for each character, its units pressed and released in turn.
    const std::vector<std::u16string> characters = {u"M", u"R", u".", u" ", u"ช",
                                                    u"ั",  u"",  u"€", u"😀"};
    ASSERT_EQ(System.Sends.size(), characters.size() + 2);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<INPUT>& send = System.Sends[i];
        if (i == 6) {
            ASSERT_EQ(send.size(), 2u);
            ExpectInput(send[0], VK_TAB, 0x0f, false, false);
            ExpectInput(send[1], VK_TAB, 0x0f, false, true);
            continue;
        }
        ASSERT_EQ(send.size(), 2 * characters[i].size());
        for (std::size_t unit = 0; unit < characters[i].size(); ++unit) {
            const auto code = static_cast<WORD>(characters[i][unit]);
            ExpectInput(send[2 * unit], 0, code, true, false);
            ExpectInput(send[2 * unit + 1], 0, code, true, true);
        }
    }
    ExpectInput(System.Sends[9][0], VK_RETURN, 0x1c, false, false);
    ExpectInput(System.Sends[9][1], VK_RETURN, 0x1c, false, true);
    ExpectInput(System.Sends[10][0], VK_ESCAPE, 0x01, false, false);
    ExpectInput(System.Sends[10][1], VK_ESCAPE, 0x01, false, true);
    // The delay between keys, none before the first; the template's pause where it stands.
    std::vector<int> pauses(8, 15);
    pauses.push_back(250);
    pauses.push_back(15);
    pauses.push_back(15);
    EXPECT_EQ(Pauses, pauses);
}

// How a typing of four keys ends, as the system goes.
struct TEndCase {
    const char* Name;
    std::function<void(TFakeTypingSystem&)> Script;
    TTypingEnd End;
    std::size_t Sends; // SendInput calls made
    int ModifierWaitMs = 0;
    HWND Target = nullptr; // the target, when not the window in front
};

constexpr int Poll = TSendInputTyper::ModifierPollMs;

const TEndCase EndCases[] = {
    {"all typed", [](TFakeTypingSystem&) {}, TTypingEnd::Typed, 4},
    {"the focus moves after two keys: the rest is not typed",
     [](TFakeTypingSystem& s) { s.FocusMovesAfter = 2; }, TTypingEnd::FocusMoved, 2},
    {"the focus moved before the first key", [](TFakeTypingSystem& s) { s.Front = Browser; },
     TTypingEnd::FocusMoved, 0, 0, HotelForm},
    {"the window gone before the first key",
     [](TFakeTypingSystem& s) { s.Processes.erase(HotelForm); }, TTypingEnd::FocusMoved, 0},
    {"a modifier held a while is waited for", [](TFakeTypingSystem& s) { s.ModifierLooks = 5; },
     TTypingEnd::Typed, 4, 5 * Poll},
    {"a modifier held too long: nothing typed",
     [](TFakeTypingSystem& s) { s.ModifierLooks = 100000; }, TTypingEnd::ModifierHeld, 0,
     desk::TKeyTyper::ModifierWaitMs},
    {"an elevated program is not typed into", [](TFakeTypingSystem& s) { s.Front = AdminConsole; },
     TTypingEnd::Elevated, 0},
    {"a program that cannot be looked at is taken to be elevated",
     [](TFakeTypingSystem& s) { s.Levels.erase(TFakeTypingSystem::HotelId); }, TTypingEnd::Elevated,
     0},
    {"a program of a lower level is typed into", [](TFakeTypingSystem& s) { s.Front = Browser; },
     TTypingEnd::Typed, 4},
    {"the same level, high, as under Wine",
     [](TFakeTypingSystem& s) {
         s.Levels[TFakeTypingSystem::OwnId] = SECURITY_MANDATORY_HIGH_RID;
         s.Levels[TFakeTypingSystem::HotelId] = SECURITY_MANDATORY_HIGH_RID;
     },
     TTypingEnd::Typed, 4},
    {"SendInput refuses: stopped at once, with its word",
     [](TFakeTypingSystem& s) { s.Refuse = true; }, TTypingEnd::Failed, 1},
};

class TypingEnds : public TyperFixture, public testing::WithParamInterface<TEndCase> {};

TEST_P(TypingEnds, AsTheSystemGoes) {
    GetParam().Script(System);
    const std::optional<desk::TTypingOutcome> outcome =
        TypeAndWait({Text(u"AB"), Key(K::Tab), Key(K::Enter)}, 15, GetParam().Target);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->End, GetParam().End);
    EXPECT_EQ(outcome->Detail,
              GetParam().End == TTypingEnd::Failed ? u"SendInput refused the keys (error 5)" : u"");
    EXPECT_EQ(System.Sends.size(), GetParam().Sends);
    const int polled = static_cast<int>(std::count(Pauses.begin(), Pauses.end(), Poll)) * Poll;
    EXPECT_EQ(polled, GetParam().ModifierWaitMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingEnds, testing::ValuesIn(EndCases));

TEST_F(TyperFixture, TheFocusTargetIsTheWindowInFrontWithItsTitle) {
    desk::TTypeTarget target = Typer.FocusTarget();
    EXPECT_EQ(target.Window, reinterpret_cast<uintptr_t>(HotelForm));
    EXPECT_EQ(target.Title, u"Hotel form");
    EXPECT_FALSE(target.Ours);
    System.Front = OwnWindow;
    target = Typer.FocusTarget();
    EXPECT_EQ(target.Title, u"Tolvik");
    EXPECT_TRUE(target.Ours);
    System.Front = nullptr;
    EXPECT_EQ(Typer.FocusTarget(), desk::TTypeTarget{});
}

TEST_F(TyperFixture, OneTypingAfterAnother) {
    ASSERT_TRUE(TypeAndWait({Text(u"A")}, 15));
    System.Front = Browser;
    const std::optional<desk::TTypingOutcome> second = TypeAndWait({Text(u"B")}, 15);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->End, TTypingEnd::Typed);
    ASSERT_EQ(System.Sends.size(), 2u);
    EXPECT_EQ(System.Sends[1][0].ki.wScan, u'B');
}

// The window goes while a typing waits between keys: the typer's thread stops before the next
// key, and nobody is told.
TEST(SendInputTyper, StopsWithTheWindow) {
    TFakeTypingSystem system;
    TFakeWindowThread thread;
    bool told = false;
    {
        TSendInputTyper typer(system, thread);
        typer.Type(typer.FocusTarget(), {Text(u"ABCDEFGH")}, desk::MaxTypeDelayMs,
                   [&told](const desk::TTypingOutcome&) { told = true; });
    }
    EXPECT_LE(system.Sends.size(), 1u);
    EXPECT_TRUE(thread.Calls.empty());
    EXPECT_FALSE(told);
}

} // namespace
} // namespace tolvik::windows::test
