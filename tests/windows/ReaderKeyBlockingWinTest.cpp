// Keeping the reader's keys from the program in front: the matching of the keyboard hook's
// calls with the raw events in every order Windows may give them, the hook's memory of a key
// message it was asked about twice, the window that answers the hook, and the hook DLL's own
// procedure and installation under Wine.

#include "tests/windows/FakeKeyboardHook.h"
#include "windows/ExecutableFolder.h"
#include "windows/KeyboardHook.h"
#include "windows/ReaderKeyBlocker.h"
#include "windows/ReaderKeyMatcher.h"
#include "windows/WideText.h"
#include "windows/hook/HookCallMemory.h"
#include "windows/hook/KeyHookProtocol.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tolvik::windows::test {
namespace {

using V = TKeyVerdict;

constexpr uint16_t A = 'A';
constexpr uint16_t B = 'B';
constexpr uint16_t Zero = '0';
constexpr uint16_t Ctrl = TReaderKeyMatcher::ControlKey;
constexpr uint16_t Alt = TReaderKeyMatcher::AltKey;
constexpr uint16_t Packet = TReaderKeyMatcher::PacketKey;
constexpr bool Down = true;
constexpr bool Up = false;

// One step: a raw event of the reader ('r') or of another keyboard ('o') at Time, or a hook call
// ('h') first asked at Asked and asked again at Time, with the verdict it must get.
struct TStep {
    char What;
    uint16_t Key;
    bool Press;
    uint64_t Time;
    uint64_t Asked = 0;
    V Verdict = V::Pass;
};

TStep R(uint16_t key, bool press, uint64_t time) {
    return {'r', key, press, time};
}
TStep O(uint16_t key, bool press, uint64_t time) {
    return {'o', key, press, time};
}
TStep H(uint16_t key, bool press, uint64_t time, V verdict, uint64_t asked = ~uint64_t{0}) {
    return {'h', key, press, time, asked == ~uint64_t{0} ? time : asked, verdict};
}

struct TOrderCase {
    const char* Name;
    std::vector<TStep> Steps;
    std::size_t PendingAfter = 0;
};

const std::vector<TOrderCase> OrderCases = {
    {"raw events first, then the hook's calls",
     {R(A, Down, 0), R(A, Up, 1), H(A, Down, 2, V::Block), H(A, Up, 3, V::Block)}},
    {"the hook's call first: it waits, and its raw event decides when it comes",
     {H(A, Down, 0, V::Wait), R(A, Down, 10), H(A, Down, 10, V::Block, 0)}},
    {"a call whose raw event never comes waits LateMs, then passes",
     {H(A, Down, 99, V::Wait, 0), H(A, Down, 100, V::Pass, 0)}},
    {"a release does not match a press", {R(A, Down, 0), H(A, Up, 1, V::Wait)}, 1},
    {"another keyboard's key passes, also while the reader's wait for their calls",
     {R(A, Down, 0), O(B, Down, 1), H(B, Down, 2, V::Pass), H(A, Down, 3, V::Block)}},
    {"the same key from another keyboard and from the reader: the oldest decides",
     {O(A, Down, 0), R(A, Down, 1), H(A, Down, 2, V::Pass), H(A, Down, 3, V::Block)}},
    {"the reader's 00: each press and release is used once",
     {R(Zero, Down, 0), R(Zero, Up, 1), R(Zero, Down, 2), R(Zero, Up, 3),
      H(Zero, Down, 4, V::Block), H(Zero, Up, 5, V::Block), H(Zero, Down, 6, V::Block),
      H(Zero, Up, 7, V::Block), H(Zero, Down, 8, V::Wait)}},
    {"AltGr of another keyboard, one raw event: Control follows the Alt, both pass",
     {O(Alt, Down, 0), H(Ctrl, Down, 1, V::Pass), H(Alt, Down, 2, V::Pass), O(Alt, Up, 3),
      H(Ctrl, Up, 4, V::Pass), H(Alt, Up, 5, V::Pass)}},
    {"AltGr of the reader: Control follows the Alt without using it up",
     {R(Alt, Down, 0), H(Ctrl, Down, 1, V::Block), H(Alt, Down, 2, V::Block),
      H(Ctrl, Down, 3, V::Wait)}},
    {"AltGr with a raw event for Control too",
     {O(Ctrl, Down, 0), O(Alt, Down, 0), H(Ctrl, Down, 1, V::Pass), H(Alt, Down, 2, V::Pass)}},
    {"AltGr's raw event late: Control waits, then follows it",
     {H(Ctrl, Down, 0, V::Wait), R(Alt, Down, 20), H(Ctrl, Down, 20, V::Block, 0),
      H(Alt, Down, 21, V::Block)}},
    {"a raw event no call came for (an elevated program's key) is forgotten",
     {R(A, Down, 0), H(A, Down, 1001, V::Wait), H(A, Down, 1101, V::Pass, 1001)}},
    {"a key of another keyboard with the reader connected and idle passes at once",
     {O(B, Down, 5000), H(B, Down, 5001, V::Pass)}},
    {"characters a program sends (VK_PACKET) pass at once, Wine's release read as a press too",
     {R(A, Down, 0), H(Packet, Down, 1, V::Pass), H(Packet, Down, 2, V::Pass),
      H(Packet, Up, 3, V::Pass), H(A, Down, 4, V::Block)}},
    {"a raw VK_PACKET is not kept", {O(Packet, Down, 0), O(Packet, Up, 0)}},
};

TEST(ReaderKeyMatcher, EveryOrderOfRawEventsAndHookCalls) {
    for (const TOrderCase& test : OrderCases) {
        SCOPED_TRACE(test.Name);
        TReaderKeyMatcher matcher;
        for (std::size_t i = 0; i < test.Steps.size(); ++i) {
            const TStep& step = test.Steps[i];
            if (step.What == 'h') {
                EXPECT_EQ(matcher.Match(step.Key, step.Press, step.Asked, step.Time), step.Verdict)
                    << "step " << i;
            } else {
                matcher.RawKey(step.Key, step.Press, step.What == 'r', step.Time);
            }
        }
        EXPECT_EQ(matcher.Pending(), test.PendingAfter);
    }
}

// A swipe at reader speed: its raw events all come before the first call, or each call just
// before its raw event, with the desk's keyboard typing in between.
TEST(ReaderKeyMatcher, BurstsAtReaderSpeed) {
    const std::u16string swipe = u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?";
    TReaderKeyMatcher ahead;
    uint64_t time = 0;
    for (char16_t c : swipe) {
        ahead.RawKey(static_cast<uint16_t>(c), Down, true, time);
        ahead.RawKey(static_cast<uint16_t>(c), Up, true, time);
    }
    ahead.RawKey(B, Down, false, time);
    for (char16_t c : swipe) {
        EXPECT_EQ(ahead.Match(static_cast<uint16_t>(c), Down, time, time), V::Block);
        EXPECT_EQ(ahead.Match(static_cast<uint16_t>(c), Up, time, time), V::Block);
    }
    EXPECT_EQ(ahead.Match(B, Down, time, time), V::Pass);
    EXPECT_EQ(ahead.Pending(), 0u);

    TReaderKeyMatcher behind;
    for (char16_t c : swipe) {
        const auto key = static_cast<uint16_t>(c);
        ++time;
        EXPECT_EQ(behind.Match(key, Down, time, time), V::Wait);
        behind.RawKey(key, Down, true, time);
        behind.RawKey(A, Down, false, time);
        EXPECT_EQ(behind.Match(key, Down, time, time + 1), V::Block);
        EXPECT_EQ(behind.Match(A, Down, time + 1, time + 1), V::Pass);
    }
    EXPECT_EQ(behind.Pending(), 0u);
}

// What each call was matched with: a reader's raw event of its swipe, another keyboard's, one
// forgotten (told once, when it was forgotten), or none; and which swipe's raw events wait.
TEST(ReaderKeyMatcher, TellsWhatEachCallMatched) {
    using F = TMatchedKey::TFound;
    TReaderKeyMatcher matcher;
    TMatchedKey matched;
    matcher.RawKey(A, Down, true, 0, 3);
    matcher.RawKey(B, Down, false, 0);
    matcher.RawKey(A, Up, true, 0, 3);
    matcher.RawKey(Alt, Down, true, 0, 4);
    EXPECT_EQ(matcher.PendingOf(3), 2u);
    EXPECT_EQ(matcher.OldestPendingSwipe(), 3u);
    EXPECT_EQ(matcher.Match(A, Down, 1, 1, &matched), V::Block);
    EXPECT_EQ(matched.Found, F::Waiting);
    EXPECT_TRUE(matched.Reader);
    EXPECT_EQ(matched.Swipe, 3u);
    EXPECT_EQ(matcher.Match(B, Down, 1, 1, &matched), V::Pass);
    EXPECT_EQ(matched.Found, F::Waiting);
    EXPECT_FALSE(matched.Reader);
    // AltGr's Control, on the Alt of swipe 4 without using it up.
    EXPECT_EQ(matcher.Match(Ctrl, Down, 1, 1, &matched), V::Block);
    EXPECT_EQ(matched.Swipe, 4u);
    EXPECT_EQ(matcher.PendingOf(4), 1u);
    EXPECT_EQ(matcher.Match(Zero, Down, 1, 1, &matched), V::Wait);
    EXPECT_EQ(matcher.Match(Zero, Down, 1, 1 + TReaderKeyMatcher::LateMs, &matched), V::Pass);
    EXPECT_EQ(matched.Found, F::None);
    EXPECT_EQ(matcher.Match(Packet, Down, 1, 1, &matched), V::Pass);
    EXPECT_EQ(matched.Found, F::Packet);
    EXPECT_FALSE(matched.Reader);
    EXPECT_TRUE(matcher.TakeForgottenSwipes().empty());
    // Nobody asked about the rest in time.
    matcher.Expire(TReaderKeyMatcher::KeepMs + 1);
    EXPECT_EQ(matcher.TakeForgottenSwipes(), (std::vector<unsigned>{3, 4}));
    EXPECT_TRUE(matcher.TakeForgottenSwipes().empty());
    EXPECT_EQ(matcher.OldestPendingSwipe(), 0u);
    const uint64_t late = TReaderKeyMatcher::KeepMs + 2;
    EXPECT_EQ(matcher.Match(A, Up, late, late + TReaderKeyMatcher::LateMs, &matched), V::Pass);
    EXPECT_EQ(matched.Found, F::Forgotten);
    EXPECT_EQ(matched.Swipe, 3u);
    // Used up: the same key again is none.
    EXPECT_EQ(matcher.Match(A, Up, late, late + TReaderKeyMatcher::LateMs, &matched), V::Pass);
    EXPECT_EQ(matched.Found, F::None);
    // Remembered only so long.
    const uint64_t later = late + TReaderKeyMatcher::RememberMs + TReaderKeyMatcher::LateMs + 1;
    EXPECT_EQ(matcher.Match(Alt, Down, later - TReaderKeyMatcher::LateMs, later, &matched),
              V::Pass);
    EXPECT_EQ(matched.Found, F::None);
}

TEST(ReaderKeyMatcher, KeepsAtMostItsCapacity) {
    TReaderKeyMatcher matcher;
    for (std::size_t i = 0; i < TReaderKeyMatcher::Capacity + 10; ++i) {
        matcher.RawKey(static_cast<uint16_t>(i == 0 ? A : B), Down, true, 0);
    }
    EXPECT_EQ(matcher.Pending(), TReaderKeyMatcher::Capacity);
    // The oldest went first.
    EXPECT_EQ(matcher.Match(A, Down, 0, 0), V::Wait);
}

// One call of the hook: thread, words, whether it removes the message (HC_ACTION) or peeks
// (HC_NOREMOVE); whether it must ask, and if so the answer it gets.
struct TCall {
    uint32_t Thread;
    uint64_t WParam;
    int64_t LParam;
    bool Removes;
    bool Asks;
    bool Blocked = false;
};

TEST(HookCallMemory, OneAnswerForEveryCallOfOneMessage) {
    constexpr int64_t press = 0x001e0001;
    constexpr bool Peek = false;
    constexpr bool Remove = true;
    const struct {
        const char* Name;
        std::vector<TCall> Calls;
    } cases[] = {
        {"a message let through on a peek is not asked about again when removed",
         {{1, A, press, Peek, true}, {1, A, press, Remove, false}, {1, A, press, Remove, true}}},
        {"a menu peeks twice before it removes",
         {{1, A, press, Peek, true}, {1, A, press, Peek, false}, {1, A, press, Remove, false}}},
        {"a message blocked on a peek is gone: the next one of the same words is asked about",
         {{1, A, press, Peek, true, true}, {1, A, press, Remove, true}}},
        {"another key or another thread in between: asked",
         {{1, A, press, Peek, true},
          {1, B, press, Remove, true},
          {1, A, press, Remove, true},
          {1, A, press, Peek, true},
          {2, A, press, Remove, true}}},
        {"removing calls are each asked",
         {{1, A, press, Remove, true}, {1, A, press, Remove, true}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        THookCallMemory memory;
        for (std::size_t i = 0; i < test.Calls.size(); ++i) {
            const TCall& call = test.Calls[i];
            const bool known =
                memory.LetThrough(call.Thread, call.WParam, call.LParam, call.Removes);
            EXPECT_EQ(!known, call.Asks) << "call " << i;
            if (!known) {
                memory.Answered(call.Thread, call.WParam, call.LParam, call.Removes, call.Blocked);
            }
        }
    }
}

constexpr LPARAM PressFlags = 0x001e0001;
constexpr LPARAM ReleaseFlags = static_cast<LPARAM>(0xc01e0001u);

TRawKey RawKeyOf(uint16_t virtualKey, bool press) {
    TRawKey key;
    key.MakeCode = 0x1e;
    key.Press = press;
    key.VirtualKey = virtualKey;
    return key;
}

// The answer window on an injected clock: a wait moves the clock on, and may bring the raw
// event that was late.
class BlockerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Blocker.SetOnNews(
            [this](const TReaderKeyBlocker::TKeyNews& news) { News.push_back(news); });
        Blocker.SetOnAnswered([this] {
            ++AnsweredCalls;
            AnsweringWhenAnswered = AnsweringWhenAnswered || Blocker.Answering();
        });
        Blocker.SetClock([this] { return Now; });
        Blocker.SetWaitForRawInput([this](uint64_t ms) {
            ++Waits;
            Waited += ms;
            if (LateKey) {
                Now += 7;
                Blocker.RawKey(*LateKey, true);
                LateKey.reset();
            } else {
                Now += ms;
            }
        });
    }

    LRESULT Ask(uint16_t virtualKey, LPARAM flags) {
        return SendMessageW(Blocker.Handle(), keyhook::QueryMessage, virtualKey, flags);
    }
    // A question as the hook asks it, with its number in the asking program; and the hook's
    // word that it let that key through without an answer.
    LRESULT AskNumbered(uint16_t virtualKey, LPARAM flags, uint32_t number) {
        return SendMessageW(Blocker.Handle(), keyhook::QueryMessage,
                            keyhook::QuestionWParam(virtualKey, number),
                            keyhook::QuestionLParam(flags, AskingProcess));
    }
    void Passed(uint16_t virtualKey, LPARAM flags, uint32_t number) {
        PostMessageW(Blocker.Handle(), keyhook::PassedMessage,
                     keyhook::QuestionWParam(virtualKey, number),
                     keyhook::QuestionLParam(flags, AskingProcess));
        Pump();
    }
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    // The news told so far, once the answers are given.
    std::vector<TReaderKeyBlocker::TKeyNews> TakeNews() {
        Pump();
        return std::exchange(News, {});
    }

    TFakeKeyboardHook Hook;
    TReaderKeyBlocker Blocker{Hook};
    uint64_t Now = 1000;
    int Waits = 0;
    uint64_t Waited = 0;
    std::optional<TRawKey> LateKey;
    static constexpr DWORD AskingProcess = 4242;
    std::vector<TReaderKeyBlocker::TKeyNews> News;
    int AnsweredCalls = 0;
    bool AnsweringWhenAnswered = false;
};

TEST_F(BlockerFixture, HoldsTheHookWhileTheReaderIsConnected) {
    EXPECT_FALSE(Hook.Installed());
    EXPECT_TRUE(Blocker.SetReaderConnected(true));
    EXPECT_EQ(Hook.AnswerWindow, Blocker.Handle());
    EXPECT_TRUE(Blocker.SetReaderConnected(true));
    EXPECT_EQ(Hook.Installs, 1);
    EXPECT_TRUE(Blocker.SetReaderConnected(false));
    EXPECT_FALSE(Hook.Installed());
    EXPECT_TRUE(Blocker.SetReaderConnected(true));
    EXPECT_EQ(Hook.Installs, 2);
    Hook.Remove();
    Hook.Refuse = true;
    EXPECT_FALSE(Blocker.SetReaderConnected(true));
}

TEST_F(BlockerFixture, AnswersTheReadersPressAndReleaseAndLetsOtherKeysPass) {
    Blocker.RawKey(RawKeyOf(A, true), true);
    Blocker.RawKey(RawKeyOf(B, true), false);
    Blocker.RawKey(RawKeyOf(A, false), true);
    EXPECT_EQ(Ask(A, PressFlags), keyhook::BlockAnswer);
    EXPECT_EQ(Ask(B, PressFlags), 0);
    EXPECT_EQ(Ask(A, ReleaseFlags), keyhook::BlockAnswer);
    EXPECT_EQ(Waits, 0);
}

TEST_F(BlockerFixture, WaitsForARawEventThatIsLate) {
    LateKey = RawKeyOf(A, true);
    EXPECT_EQ(Ask(A, PressFlags), keyhook::BlockAnswer);
    EXPECT_EQ(Waits, 1);
}

TEST_F(BlockerFixture, AKeyNothingIsKnownOfPassesAfterTheShortWait) {
    EXPECT_EQ(Ask(A, PressFlags), 0);
    EXPECT_EQ(Waited, TReaderKeyMatcher::LateMs);
}

using TNews = std::vector<TReaderKeyBlocker::TKeyNews>;
constexpr auto Leaked = TReaderKeyBlocker::TKeyNews::TFate::Leaked;
constexpr auto Lost = TReaderKeyBlocker::TKeyNews::TFate::Lost;

// What the blocker learns of the reader's keys in the program in front: nothing of a key kept
// out or of another keyboard's, a leak for a key of a swipe answered too late, one the
// question of which the system dropped, or one no question came for in time; a loss for a key
// asked about that never came here.
struct TNewsCase {
    const char* Name;
    std::function<void(class BlockerNews&)> Script;
    TNews News;
};

class BlockerNews : public BlockerFixture, public testing::WithParamInterface<TNewsCase> {
public:
    using BlockerFixture::Ask;
    using BlockerFixture::AskNumbered;
    using BlockerFixture::Passed;
    void Raw(uint16_t key, bool reader, unsigned swipe) {
        Blocker.RawKey(RawKeyOf(key, true), reader, swipe);
    }
    void Expect(LRESULT got, LRESULT wanted) { EXPECT_EQ(got, wanted); }
    void Advance(uint64_t ms) { Now += ms; }
    void Expire() { Blocker.Expire(); }
    const TReaderKeyBlocker& TheBlocker() const { return Blocker; }
    int WaitsSoFar() const { return Waits; }
};

constexpr LRESULT Blocked = keyhook::BlockAnswer;

const TNewsCase NewsCases[] = {
    {"a key of a swipe kept out: nothing to tell",
     [](BlockerNews& t) {
         t.Raw(A, true, 1);
         t.Expect(t.AskNumbered(A, PressFlags, 1), Blocked);
     },
     {}},
    {"a key of a swipe answered too late: the hook tells so",
     [](BlockerNews& t) {
         t.Raw(A, true, 2);
         t.Expect(t.AskNumbered(A, PressFlags, 1), Blocked);
         // Another question's word is not this one's.
         t.Raw(B, false, 0);
         t.Expect(t.AskNumbered(B, PressFlags, 2), 0);
         t.Passed(B, PressFlags, 2);
         t.Passed(A, PressFlags, 1);
     },
     {{Leaked, 2}}},
    {"another keyboard's key answered too late: nothing",
     [](BlockerNews& t) {
         t.Raw(B, false, 0);
         t.Expect(t.AskNumbered(B, PressFlags, 1), 0);
         t.Passed(B, PressFlags, 1);
     },
     {}},
    {"a key of no swipe (a release after the Enter) answered too late: nothing",
     [](BlockerNews& t) {
         t.Raw(A, true, 0);
         t.Expect(t.AskNumbered(A, PressFlags, 1), Blocked);
         t.Passed(A, PressFlags, 1);
     },
     {}},
    {"a question the system dropped: matched when the hook tells so, and answered so after",
     [](BlockerNews& t) {
         t.Raw(A, true, 3);
         t.Passed(A, PressFlags, 7);
         EXPECT_EQ(t.TheBlocker().Matcher().Pending(), 0u);
         const int waits = t.WaitsSoFar();
         t.Expect(t.AskNumbered(A, PressFlags, 7), 0);
         EXPECT_EQ(t.WaitsSoFar(), waits);
     },
     {{Leaked, 3}}},
    {"a key no question came for in time: told once it is forgotten, not again when asked",
     [](BlockerNews& t) {
         t.Raw(A, true, 4);
         t.Advance(TReaderKeyMatcher::KeepMs + 1);
         t.Expire();
         EXPECT_EQ(t.TheBlocker().Matcher().Pending(), 0u);
         t.Expect(t.AskNumbered(A, PressFlags, 1), 0);
     },
     {{Leaked, 4}}},
    {"a key that never came here: lost, while a swipe's keys wait",
     [](BlockerNews& t) {
         t.Raw(B, false, 0);
         t.Raw(B, true, 5);
         t.Raw(B, true, 6);
         t.Expect(t.AskNumbered(A, PressFlags, 1), 0);
     },
     {{Lost, 5}}},
    {"a key that never came here while none waits; one the system dropped the question of",
     [](BlockerNews& t) {
         t.Expect(t.Ask(A, PressFlags), 0);
         t.Passed(A, PressFlags, 1);
     },
     {{Lost, 0}, {Lost, 0}}},
};

TEST_P(BlockerNews, TellWhatBecameOfTheReadersKeys) {
    GetParam().Script(*this);
    EXPECT_EQ(TakeNews(), GetParam().News);
    EXPECT_FALSE(AnsweringWhenAnswered);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockerNews, testing::ValuesIn(NewsCases));

// The news are told as they come, but the window hears that the answers are given only after
// them: the program in front never waits for what the window does then.
TEST_F(BlockerFixture, AnsweredIsToldOnceTheAnswersAreGiven) {
    Blocker.RawKey(RawKeyOf(A, true), true, 1);
    Blocker.RawKey(RawKeyOf(A, true), true, 1);
    EXPECT_EQ(AskNumbered(A, PressFlags, 1), keyhook::BlockAnswer);
    EXPECT_EQ(AskNumbered(B, PressFlags, 2), 0);
    EXPECT_EQ(News, (TNews{{Lost, 1}}));
    EXPECT_EQ(AnsweredCalls, 0);
    Pump();
    EXPECT_EQ(AnsweredCalls, 1);
    EXPECT_FALSE(AnsweringWhenAnswered);
    EXPECT_EQ(Blocker.Matcher().PendingOf(1), 1u);
}

// tolvik-reader-hook.dll beside the test program: its places and procedures.
struct THookDll {
    THookDll() : Module(LoadLibraryW(Wide(BesideExecutable(View(keyhook::DllName))))) {
        if (Module != nullptr) {
            Claim = reinterpret_cast<keyhook::TClaimSlot>(
                reinterpret_cast<void*>(GetProcAddress(Module, keyhook::ClaimSlotName)));
            Release = reinterpret_cast<keyhook::TReleaseSlot>(
                reinterpret_cast<void*>(GetProcAddress(Module, keyhook::ReleaseSlotName)));
            ProcedureOf = reinterpret_cast<keyhook::TKeyboardProcOf>(
                reinterpret_cast<void*>(GetProcAddress(Module, keyhook::KeyboardProcOfName)));
        }
    }
    ~THookDll() {
        if (Module != nullptr) {
            FreeLibrary(Module);
        }
    }
    THookDll(const THookDll&) = delete;
    THookDll& operator=(const THookDll&) = delete;
    bool Loaded() const { return Claim != nullptr && Release != nullptr && ProcedureOf != nullptr; }

    HMODULE Module;
    keyhook::TClaimSlot Claim = nullptr;
    keyhook::TReleaseSlot Release = nullptr;
    keyhook::TKeyboardProcOf ProcedureOf = nullptr;
};

// Another program that runs (a Notepad held suspended): its process id owns places of the
// hook as another tolvik-reader.exe would.
class TOtherProgram {
public:
    TOtherProgram() {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        wchar_t command[] = L"notepad.exe";
        if (CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                           nullptr, &startup, &FProcess)) {
            CloseHandle(FProcess.hThread);
        }
    }
    ~TOtherProgram() { End(); }
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;
    DWORD Id() const { return FProcess.dwProcessId; }
    void End() {
        if (FProcess.hProcess != nullptr) {
            TerminateProcess(FProcess.hProcess, 0);
            WaitForSingleObject(FProcess.hProcess, 5000);
            CloseHandle(FProcess.hProcess);
            FProcess.hProcess = nullptr;
        }
    }

private:
    PROCESS_INFORMATION FProcess{};
};

// The DLL's own procedure, called as Windows calls it in the program in front, asking the
// answer window of this test as the window of another program.
class HookDllFixture : public BlockerFixture {
protected:
    void SetUp() override {
        BlockerFixture::SetUp();
        ASSERT_TRUE(Dll.Loaded());
        ASSERT_NE(Owner.Id(), 0u);
        Slot = Dll.Claim(Blocker.Handle(), Owner.Id());
        ASSERT_GE(Slot, 0);
        Procedure = Dll.ProcedureOf(Slot);
        ASSERT_NE(Procedure, nullptr);
    }
    void TearDown() override {
        if (Slot >= 0) {
            Dll.Release(Slot, Blocker.Handle(), Owner.Id());
        }
    }

    THookDll Dll;
    TOtherProgram Owner;
    int Slot = -1;
    HOOKPROC Procedure = nullptr;
};

TEST_F(HookDllFixture, BlocksTheReadersKeysAndAsksOncePerMessage) {
    Blocker.RawKey(RawKeyOf(A, true), true);
    Blocker.RawKey(RawKeyOf(B, true), false);
    // Another keyboard's key, peeked at and then removed: let through, asked about once (a
    // second question would find no raw event and wait).
    EXPECT_EQ(Procedure(HC_NOREMOVE, B, PressFlags), 0);
    EXPECT_EQ(Procedure(HC_ACTION, B, PressFlags), 0);
    EXPECT_EQ(Waits, 0);
    // The reader's key, blocked on the peek.
    EXPECT_EQ(Procedure(HC_NOREMOVE, A, PressFlags), 1);
    EXPECT_EQ(Blocker.Matcher().Pending(), 0u);
    // A key nothing is known of passes.
    EXPECT_EQ(Procedure(HC_ACTION, A, PressFlags), 0);
    EXPECT_EQ(Waits, 1);
}

TEST_F(HookDllFixture, LetsEveryKeyPassInTheOwnProgramAndWithNoAnswerWindow) {
    Blocker.RawKey(RawKeyOf(A, true), true);
    Dll.Release(Slot, Blocker.Handle(), Owner.Id());
    const int own = Dll.Claim(Blocker.Handle(), GetCurrentProcessId());
    ASSERT_GE(own, 0);
    EXPECT_EQ(Dll.ProcedureOf(own)(HC_ACTION, A, PressFlags), 0);
    Dll.Release(own, Blocker.Handle(), GetCurrentProcessId());
    EXPECT_EQ(Dll.ProcedureOf(own)(HC_ACTION, A, PressFlags), 0);
    EXPECT_EQ(Blocker.Matcher().Pending(), 1u);
    Slot = -1;
}

// Two programs holding the hook, each with its own reader: each place's procedure asks its own
// window, and one program's leaving (or a release by a program that does not own the place)
// changes nothing of the other's.
TEST_F(HookDllFixture, EachProgramHoldingTheHookKeepsItsOwnPlace) {
    TFakeKeyboardHook otherHook;
    TReaderKeyBlocker other(otherHook);
    TOtherProgram otherOwner;
    const int otherSlot = Dll.Claim(other.Handle(), otherOwner.Id());
    ASSERT_GE(otherSlot, 0);
    ASSERT_NE(otherSlot, Slot);
    const HOOKPROC otherProcedure = Dll.ProcedureOf(otherSlot);
    Blocker.RawKey(RawKeyOf(A, true), true);
    other.RawKey(RawKeyOf(B, true), true);
    // The program in front calls both hooks for each key: each blocks its own reader's key.
    EXPECT_EQ(Procedure(HC_ACTION, B, PressFlags), 0);
    EXPECT_EQ(otherProcedure(HC_ACTION, B, PressFlags), 1);
    // A release by a program that does not own the place is no release.
    Dll.Release(Slot, other.Handle(), otherOwner.Id());
    EXPECT_EQ(Procedure(HC_ACTION, A, PressFlags), 1);
    // The other program leaves: this one's keys are still kept out.
    Dll.Release(otherSlot, other.Handle(), otherOwner.Id());
    Blocker.RawKey(RawKeyOf(A, true), true);
    EXPECT_EQ(otherProcedure(HC_ACTION, A, PressFlags), 0);
    EXPECT_EQ(Procedure(HC_ACTION, A, PressFlags), 1);
}

// A place whose program ended without releasing it is free; one held by a running program is
// not, and once every place is held there is none.
TEST_F(HookDllFixture, APlaceOfAProgramThatEndedIsFree) {
    std::vector<std::unique_ptr<TOtherProgram>> owners;
    std::vector<std::pair<int, DWORD>> claims; // place, owner
    for (int i = 1; i < keyhook::SlotCount; ++i) {
        owners.push_back(std::make_unique<TOtherProgram>());
        claims.emplace_back(Dll.Claim(Blocker.Handle(), owners.back()->Id()), owners.back()->Id());
        ASSERT_GE(claims.back().first, 0);
    }
    TOtherProgram late;
    EXPECT_EQ(Dll.Claim(Blocker.Handle(), late.Id()), -1);
    owners.front()->End();
    const int freed = claims.front().first;
    EXPECT_EQ(Dll.Claim(Blocker.Handle(), late.Id()), freed);
    claims.front().second = late.Id();
    for (const auto& [slot, owner] : claims) {
        Dll.Release(slot, Blocker.Handle(), owner);
    }
}

// An answer window that does not answer in time (its thread busy): the hook lets the key
// through and tells the window so afterwards, with the question's words.
TEST_F(HookDllFixture, AKeyLetThroughWithoutAnAnswerIsToldToTheWindow) {
    struct TBusyWindow {
        HWND Window = nullptr;
        HANDLE Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE Free = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::vector<MSG> Received;
    } busy;
    std::thread thread([&busy] {
        busy.Window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        SetEvent(busy.Ready);
        WaitForSingleObject(busy.Free, INFINITE);
        MSG message;
        while (PeekMessageW(&message, busy.Window, 0, 0, PM_REMOVE)) {
            if (message.message == keyhook::PassedMessage) {
                busy.Received.push_back(message);
            }
        }
        DestroyWindow(busy.Window);
    });
    WaitForSingleObject(busy.Ready, INFINITE);
    Dll.Release(Slot, Blocker.Handle(), Owner.Id());
    Slot = Dll.Claim(busy.Window, Owner.Id());
    ASSERT_GE(Slot, 0);
    const LRESULT result = Dll.ProcedureOf(Slot)(HC_ACTION, A, ReleaseFlags);
    SetEvent(busy.Free);
    thread.join();
    Dll.Release(Slot, busy.Window, Owner.Id());
    Slot = -1;
    CloseHandle(busy.Ready);
    CloseHandle(busy.Free);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(busy.Received.size(), 1u);
    const keyhook::TKeyQuestion told =
        keyhook::ReadQuestion(busy.Received[0].wParam, busy.Received[0].lParam);
    EXPECT_EQ(told.VirtualKey, A);
    EXPECT_FALSE(told.Press);
    EXPECT_EQ(told.Id >> 32, GetCurrentProcessId());
    EXPECT_NE(told.Id & 0xffffffffu, 0u);
}

// Characters a program sends (VK_PACKET, as --type sends them) are never asked about: no
// keyboard makes them, and each would make the program in front wait for an answer.
TEST_F(HookDllFixture, NeverAsksAboutTheCharactersAProgramSends) {
    static int questions = 0;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam) -> LRESULT {
        if (message == keyhook::QueryMessage) {
            ++questions;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TolvikTestQuestionCounter";
    RegisterClassExW(&windowClass);
    HWND counter = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(counter, nullptr);
    Dll.Release(Slot, Blocker.Handle(), Owner.Id());
    Slot = Dll.Claim(counter, Owner.Id());
    ASSERT_GE(Slot, 0);
    const HOOKPROC procedure = Dll.ProcedureOf(Slot);
    constexpr LPARAM thaiUnit = 0x0e0a0001; // Wine's words for a VK_PACKET of "ช"
    EXPECT_EQ(procedure(HC_ACTION, VK_PACKET, thaiUnit), 0);
    EXPECT_EQ(procedure(HC_ACTION, VK_PACKET, thaiUnit | static_cast<LPARAM>(0xc0000000u)), 0);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(procedure(HC_ACTION, A, PressFlags), 0);
    EXPECT_EQ(questions, 1);
    Dll.Release(Slot, counter, Owner.Id());
    Slot = -1;
    DestroyWindow(counter);
}

TEST(SystemKeyboardHook, InstallsTheHookFromTheDllBesideTheProgramAndRemovesIt) {
    TFakeKeyboardHook unused;
    TReaderKeyBlocker blocker(unused);
    TKeyboardHook& hook = SystemKeyboardHook();
    ASSERT_TRUE(hook.Install(blocker.Handle()))
        << std::string(hook.Error().begin(), hook.Error().end());
    EXPECT_TRUE(hook.Installed());
    hook.Remove();
    EXPECT_FALSE(hook.Installed());
}

} // namespace
} // namespace tolvik::windows::test
