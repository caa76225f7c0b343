#pragma once

#include "windows/KeyboardHook.h"
#include "windows/RawReaderKeys.h"
#include "windows/ReaderKeyMatcher.h"

#include <cstdint>
#include <functional>
#include <windows.h>

namespace tolvik::windows {

// Keeps the card reader's keys from the program in front (--reader): while the reader is
// connected it holds the global keyboard hook, and its message-only window answers the hook's
// question for each key message from the keys Raw Input reported for other programs.
class TReaderKeyBlocker {
public:
    static constexpr const wchar_t* ClassName = L"TolvikReaderKeyAnswer";
    // A steady clock in milliseconds.
    using TClock = std::function<uint64_t()>;
    // Waits at most so long for raw input and hands what came to its window (WM_INPUT): a raw
    // event that is late comes in meanwhile.
    using TWaitForRawInput = std::function<void(uint64_t ms)>;

    // The hook must outlive the blocker.
    explicit TReaderKeyBlocker(TKeyboardHook& hook);
    ~TReaderKeyBlocker();
    TReaderKeyBlocker(const TReaderKeyBlocker&) = delete;
    TReaderKeyBlocker& operator=(const TReaderKeyBlocker&) = delete;

    void SetClock(TClock clock) { FClock = std::move(clock); }
    void SetWaitForRawInput(TWaitForRawInput wait) { FWait = std::move(wait); }

    // The reader came or went: the hook is installed while it is connected. False when the
    // hook cannot be installed (the hook's Error() says why).
    bool SetReaderConnected(bool connected);
    // A key Raw Input reported while another program had the keyboard; reader: it is the
    // reader's.
    void RawKey(const TRawKey& key, bool reader);
    // The answer to the hook's question (its wParam and lParam): the reader's key is blocked.
    bool Blocks(WPARAM wParam, LPARAM lParam);

    HWND Handle() const { return FHandle; }
    const TReaderKeyMatcher& Matcher() const { return FMatcher; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    TKeyboardHook& FHook;
    TReaderKeyMatcher FMatcher;
    TClock FClock;
    TWaitForRawInput FWait;
    HWND FHandle = nullptr;
};

} // namespace tolvik::windows
