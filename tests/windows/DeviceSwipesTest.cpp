// The reader's swipes on their way to the desk under --reader: numbered, the Enter held until
// the program in front has asked about the swipe's keys, and what reached that program told
// with the swipe it belongs to.

#include "windows/DeviceSwipes.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tolvik::windows::test {
namespace {

using TKind = TDeviceSwipes::TStep::TKind;

// The swipes, and the swipes some of whose keys wait for the program in front's question.
struct TSwipesRig {
    TDeviceSwipes Swipes;
    std::set<unsigned> Waiting;
    // Each character typed as a reader types it: its key's press, the character, the release.
    void Type(std::u16string_view text) {
        for (const char16_t c : text) {
            Swipes.Key(true);
            Swipes.Character(c, false);
            Swipes.Key(false);
        }
    }
    // What the desk is told now: characters as themselves, a leak as "<leaked>", a swipe not
    // read as "<lost>".
    std::u16string Take() {
        std::u16string told;
        const auto settled = [this](unsigned swipe) { return Waiting.count(swipe) == 0; };
        while (const auto step = Swipes.Next(settled)) {
            switch (step->Kind) {
            case TKind::Character:
                told += step->Key;
                break;
            case TKind::Leaked:
                told += u"<leaked>";
                break;
            case TKind::Lost:
                told += u"<lost>";
                break;
            }
        }
        return told;
    }
};

struct TSwipesCase {
    const char* Name;
    std::function<std::u16string(TSwipesRig&)> Script;
    std::u16string Told;
};

const TSwipesCase SwipesCases[] = {
    {"a swipe whose keys are all accounted for goes on whole",
     [](TSwipesRig& r) {
         r.Type(u"%AB\r");
         return r.Take();
     },
     u"%AB\r"},
    {"its Enter waits while one of its keys waits for its question",
     [](TSwipesRig& r) {
         r.Waiting = {1};
         r.Type(u"%AB\r");
         std::u16string told = r.Take() + u"|";
         r.Waiting.clear();
         return told + r.Take();
     },
     u"%AB|\r"},
    {"the next swipe's keys wait behind the Enter",
     [](TSwipesRig& r) {
         r.Waiting = {1};
         r.Type(u"%A\r%B\r");
         std::u16string told = r.Take() + u"|";
         r.Waiting.clear();
         return told + r.Take();
     },
     u"%A|\r%B\r"},
    {"a leak told while the swipe is read",
     [](TSwipesRig& r) {
         r.Type(u"%");
         r.Swipes.Leaked(1);
         r.Type(u"A\r");
         return r.Take();
     },
     u"%<leaked>A\r"},
    {"a leak of a swipe waiting behind another's Enter, told after its first character",
     [](TSwipesRig& r) {
         r.Waiting = {1};
         r.Type(u"%A\r%B\r");
         r.Swipes.Leaked(2);
         std::u16string told = r.Take() + u"|";
         r.Waiting.clear();
         return told + r.Take();
     },
     u"%A|\r%<leaked>B\r"},
    {"a leak told after the swipe was read; one of an older swipe is not",
     [](TSwipesRig& r) {
         r.Type(u"%A\r");
         std::u16string told = r.Take() + u"|";
         r.Swipes.Leaked(1);
         told += r.Take() + u"|";
         r.Type(u"%B");
         told += r.Take() + u"|";
         r.Swipes.Leaked(1);
         return told + r.Take();
     },
     u"%A\r|<leaked>|%B|"},
    {"a key lost: not read, what came so far and at its Enter; the Enter does not wait",
     [](TSwipesRig& r) {
         r.Waiting = {1};
         r.Type(u"%AB");
         std::u16string told = r.Take() + u"|";
         r.Swipes.Lost(1);
         r.Type(u"C\r");
         return told + r.Take();
     },
     u"%AB|<leaked><lost>C<leaked><lost>"},
    {"a key lost while none waited: the swipe being typed",
     [](TSwipesRig& r) {
         r.Type(u"%A");
         std::u16string told = r.Take();
         r.Swipes.Lost(0);
         r.Type(u"\r");
         return told + r.Take();
     },
     u"%A<leaked><lost>"},
    {"a key lost while none waited and no swipe is being typed: none's",
     [](TSwipesRig& r) {
         r.Type(u"%A\r");
         r.Swipes.Lost(0);
         r.Type(u"%B\r");
         return r.Take();
     },
     u"%A\r%B\r"},
    {"a \"%\" after characters begins the next swipe: the one whose Enter was lost keeps its "
     "leak",
     [](TSwipesRig& r) {
         r.Type(u"%A");
         r.Swipes.Leaked(1);
         r.Type(u"%B\r");
         r.Swipes.Leaked(1);
         return r.Take();
     },
     u"%<leaked>A%B\r"},
};

TEST(DeviceSwipes, WhatTheDeskIsToldAndWhen) {
    for (const TSwipesCase& test : SwipesCases) {
        SCOPED_TRACE(test.Name);
        TSwipesRig rig;
        EXPECT_EQ(test.Script(rig), test.Told);
    }
}

// A press after a swipe's Enter begins the next swipe; the releases in between belong to none.
TEST(DeviceSwipes, NumbersEachKeyWithItsSwipe) {
    TDeviceSwipes swipes;
    std::vector<unsigned> numbers;
    numbers.push_back(swipes.Key(false)); // a release before any swipe
    numbers.push_back(swipes.Key(true));  // Shift
    numbers.push_back(swipes.Key(true));
    swipes.Character(u'%', false);
    numbers.push_back(swipes.Key(false));
    numbers.push_back(swipes.Key(true));
    swipes.Character(u'\r', false);
    numbers.push_back(swipes.Key(false)); // Enter's release
    numbers.push_back(swipes.Key(true));
    EXPECT_EQ(numbers, (std::vector<unsigned>{0, 1, 1, 1, 1, 0, 2}));
}

// A step is taken before it is carried out: one carried out meanwhile (in the loop of an error
// box) is the next in order.
TEST(DeviceSwipes, StepsTakenWhileOneIsCarriedOutComeInOrder) {
    TSwipesRig rig;
    rig.Type(u"%A\r%B");
    const auto settled = [](unsigned) { return true; };
    std::u16string told;
    while (const auto step = rig.Swipes.Next(settled)) {
        told += step->Key;
        if (step->Key == u'\r') {
            told += u"[" + rig.Take() + u"]";
        }
    }
    EXPECT_EQ(told, u"%A\r[%B]");
}

} // namespace
} // namespace tolvik::windows::test
