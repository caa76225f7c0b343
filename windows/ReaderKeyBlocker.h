#pragma once

#include "windows/KeyboardHook.h"
#include "windows/RawReaderKeys.h"
#include "windows/ReaderKeyMatcher.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>
#include <windows.h>

namespace tolvik::windows {

// Keeps the card reader's keys from the program in front (--reader): while the reader is
// connected it holds the global keyboard hook, and its message-only window answers the hook's
// question for each key message from the keys Raw Input reported for other programs. It also
// learns which of the reader's keys the program in front got all the same: one answered too
// late (the hook tells so afterwards), one no question came for in time (a program the hook
// does not reach, or one too busy to ask), and a key asked about that never came here at all.
class TReaderKeyBlocker {
public:
    static constexpr const wchar_t* ClassName = L"TolvikReaderKeyAnswer";
    // How long, and how many, answers are remembered for the hook's word that their key went
    // through without them.
    static constexpr uint64_t AnswerKeepMs = 10000;
    static constexpr std::size_t AnswerCapacity = 512;
    // How often raw events are looked at while any waits for its question.
    static constexpr UINT ExpireEveryMs = 100;
    // A steady clock in milliseconds.
    using TClock = std::function<uint64_t()>;
    // Waits at most so long for raw input and hands what came to its window (WM_INPUT): a raw
    // event that is late comes in meanwhile.
    using TWaitForRawInput = std::function<void(uint64_t ms)>;

    // What became of one of the reader's keys in the program in front.
    struct TKeyNews {
        enum class TFate {
            Leaked, // a key of Swipe, read here, reached the program in front
            // A key never read here reached it; Swipe: that of the oldest of the reader's keys
            // still waiting for its question (0: none waits).
            Lost,
        };
        TFate Fate = TFate::Leaked;
        unsigned Swipe = 0;

        friend bool operator==(const TKeyNews&, const TKeyNews&) = default;
    };
    // Told each piece of news at once, also while the program in front waits for an answer:
    // it is only noted there, nothing is done that waits.
    using TOnNews = std::function<void(const TKeyNews& news)>;
    // Called once the answers are given (never while the program in front waits) when news
    // came or some of a swipe's keys were kept out, which changes what waits for questions.
    using TOnAnswered = std::function<void()>;

    // The hook must outlive the blocker.
    explicit TReaderKeyBlocker(TKeyboardHook& hook);
    ~TReaderKeyBlocker();
    TReaderKeyBlocker(const TReaderKeyBlocker&) = delete;
    TReaderKeyBlocker& operator=(const TReaderKeyBlocker&) = delete;

    void SetClock(TClock clock) { FClock = std::move(clock); }
    void SetWaitForRawInput(TWaitForRawInput wait) { FWait = std::move(wait); }
    void SetOnNews(TOnNews onNews) { FOnNews = std::move(onNews); }
    void SetOnAnswered(TOnAnswered onAnswered) { FOnAnswered = std::move(onAnswered); }

    // The reader came or went: the hook is installed while it is connected. False when the
    // hook cannot be installed (the hook's Error() says why).
    bool SetReaderConnected(bool connected);
    // A key Raw Input reported while another program had the keyboard; reader: it is the
    // reader's, of that swipe (0: of none).
    void RawKey(const TRawKey& key, bool reader, unsigned swipe = 0);
    // The answer to the hook's question (its wParam and lParam, keyhook::QueryMessage): the
    // reader's key is blocked.
    bool Blocks(WPARAM wParam, LPARAM lParam);
    // The hook let the key of that question through without an answer
    // (keyhook::PassedMessage).
    void KeyPassed(WPARAM wParam, LPARAM lParam);
    // Forgets the raw events no question came for in time (the window's timer calls it while
    // any waits).
    void Expire();
    // A question is being answered now: whatever a raw event that comes meanwhile leads to
    // waits until the answer is given.
    bool Answering() const { return FAnswering > 0; }

    HWND Handle() const { return FHandle; }
    const TReaderKeyMatcher& Matcher() const { return FMatcher; }

private:
    // Posted to its own window: the answers are given, OnAnswered is called.
    static constexpr UINT NewsMessage = WM_APP + 1;
    static constexpr UINT_PTR ExpireTimer = 1;

    struct TAnswer {
        uint64_t Id;
        bool Blocked;
        unsigned Swipe; // of the reader's key blocked
        uint64_t Time;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    TAnswer* AnswerOf(uint64_t id);
    void Remember(uint64_t id, bool blocked, const TMatchedKey& matched);
    // What a key message matched says of the reader's keys; passed: it reached the program in
    // front.
    void Account(const TMatchedKey& matched, bool passed);
    void TakeForgotten();
    void Tell(TKeyNews::TFate fate, unsigned swipe);
    void Announce();
    void Answered();

    TKeyboardHook& FHook;
    TReaderKeyMatcher FMatcher;
    TClock FClock;
    TWaitForRawInput FWait;
    TOnNews FOnNews;
    TOnAnswered FOnAnswered;
    HWND FHandle = nullptr;
    std::deque<TAnswer> FAnswers;
    bool FChanged = false;
    bool FAnnounced = false;
    bool FTimer = false;
    int FAnswering = 0;
};

} // namespace tolvik::windows
