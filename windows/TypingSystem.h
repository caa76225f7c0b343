#pragma once

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace tolvik::windows {

// What typing into the program in front asks of the system: the system's
// (Win32TypingSystem), or in tests a script of foreground windows, held keys and integrity
// levels. Called from the typer's own thread as well as the window's.
class TTypingSystem {
public:
    virtual ~TTypingSystem() = default;

    // The window in front, which has the keyboard (GetForegroundWindow).
    virtual HWND ForegroundWindow() const = 0;
    // Its title (GetWindowTextW: another program's title is read without asking it).
    virtual std::u16string TitleOf(HWND window) const = 0;
    // The process of a window; 0 when it is gone.
    virtual DWORD ProcessOf(HWND window) const = 0;
    virtual DWORD OwnProcess() const = 0;
    // A process's integrity level (its token's mandatory label: SECURITY_MANDATORY_MEDIUM_RID,
    // _HIGH_RID for an elevated program); none when the process cannot be looked at.
    virtual std::optional<DWORD> IntegrityOf(DWORD process) const = 0;
    // A Shift, Ctrl, Alt or logo key is held on a keyboard now (GetAsyncKeyState).
    virtual bool ModifierHeld() const = 0;
    // SendInput: how many of the inputs went into the input stream; GetLastError's word when
    // not all did.
    virtual UINT Send(std::vector<INPUT> inputs) = 0;
    virtual std::u16string LastError() const = 0;
};

TTypingSystem& Win32TypingSystem();

} // namespace tolvik::windows
