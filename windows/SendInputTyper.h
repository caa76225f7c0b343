#pragma once

#include "desk/KeyTyper.h"
#include "desk/WindowThread.h"
#include "windows/TypingSystem.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <windows.h>

namespace tolvik::windows {

// Types a licence into the program in front with SendInput (--type), on a thread of its own:
// the window's thread answers the keyboard hook's questions, which every key of the program in
// front waits for, so it never waits between keys. Each character goes as it stands
// (KEYEVENTF_UNICODE, whatever the layout), one INPUT per UTF-16 unit, its press and release
// together; Tab, Enter and Escape as their keys. Every key carries TypedKeyMark, by which the
// window and its hook know it is no reader's. Before each key: the window in front must still
// be the target (else typing stops), and no modifier may be held (waited for up to
// ModifierWaitMs). A target of a higher integrity level than ours (an elevated program) would
// drop the keys without a word from SendInput (User Interface Privilege Isolation), so it is not
// typed into.
class TSendInputTyper final : public desk::TKeyTyper {
public:
    // How often a held modifier is looked at while it is waited for.
    static constexpr int ModifierPollMs = 10;
    // Waits ms, or less when the typing is stopped (the system's wait unless a test sets one).
    using TPause = std::function<void(int ms)>;

    // The system and the window's thread must outlive the typer.
    TSendInputTyper(TTypingSystem& system, desk::TWindowThread& windowThread);
    // Stops the typing going on before its next key and waits for its thread; its done is not
    // called.
    ~TSendInputTyper() override;
    TSendInputTyper(const TSendInputTyper&) = delete;
    TSendInputTyper& operator=(const TSendInputTyper&) = delete;

    desk::TTypeTarget FocusTarget() override;
    void Type(const desk::TTypeTarget& target, std::vector<desk::TTypeKey> keys, int delayMs,
              std::function<void(const desk::TTypingOutcome&)> done) override;

    // Waits until the typing going on has ended and its done is posted to the window's thread.
    void Finish();
    void SetPause(TPause pause) { FPause = std::move(pause); }

    // What one key sends, one SendInput at a time: each character's units, or the key's press
    // and release; nothing for a pause.
    static std::vector<std::vector<INPUT>> InputsOf(const desk::TTypeKey& key);

private:
    desk::TTypingOutcome Run(const desk::TTypeTarget& target,
                             const std::vector<desk::TTypeKey>& keys, int delayMs);
    // Whether the next key may go into target now: none when it may.
    std::optional<desk::TTypingEnd> Ready(HWND target);
    // False once the typing is stopped.
    bool Pause(int ms);
    bool Stopping();

    TTypingSystem& FSystem;
    desk::TWindowThread& FWindowThread;
    TPause FPause;
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStopping = false;
};

} // namespace tolvik::windows
