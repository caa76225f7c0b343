#pragma once

#include <string>
#include <windows.h>

namespace tolvik::windows {

// The global keyboard hook that keeps the reader's keys from the program in front: the system's
// (SystemKeyboardHook, tolvik-reader-hook.dll beside the executable), or in tests a record of
// what was asked of it.
class TKeyboardHook {
public:
    virtual ~TKeyboardHook() = default;

    // Installs the hook; it asks the answer window about every key message. False, with the
    // reason in Error(), when it cannot be installed.
    virtual bool Install(HWND answerWindow) = 0;
    // Removes it: the hook no longer asks, and every key passes.
    virtual void Remove() = 0;
    virtual bool Installed() const = 0;
    virtual std::u16string Error() const = 0;
};

// The system's: a WH_KEYBOARD hook for every desktop thread, from tolvik-reader-hook.dll in the
// executable's folder (never from anywhere else), installed by the calling thread, which must
// keep pumping messages while it holds the hook. A crash removes it too.
TKeyboardHook& SystemKeyboardHook();

} // namespace tolvik::windows
