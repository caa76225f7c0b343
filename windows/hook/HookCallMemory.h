#pragma once

#include <cstdint>

namespace tolvik::windows {

// The keyboard hook's memory of one key message, so that every call for it gets one answer. A
// program that peeks at a message without removing it (PM_NOREMOVE: menus do) makes a call for
// it then, and another when it removes it; only the first call asks. A blocked message is
// dropped by the system (also on a peek), so only a message let through is remembered: the next
// call of the same thread for a key message with the same words is for it. No windows.h.
class THookCallMemory {
public:
    // Whether this call is for the message let through on the last peek of this thread; a
    // removing call ends the message.
    bool LetThrough(uint32_t thread, uint64_t wParam, int64_t lParam, bool removes) {
        const bool same = FHeld && FThread == thread && FWParam == wParam && FLParam == lParam;
        FHeld = same && !removes;
        return same;
    }
    // The answer of a call that asked.
    void Answered(uint32_t thread, uint64_t wParam, int64_t lParam, bool removes, bool blocked) {
        FHeld = !removes && !blocked;
        FThread = thread;
        FWParam = wParam;
        FLParam = lParam;
    }

private:
    bool FHeld = false;
    uint32_t FThread = 0;
    uint64_t FWParam = 0;
    int64_t FLParam = 0;
};

} // namespace tolvik::windows
