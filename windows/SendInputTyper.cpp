/*
 * Types keys into a target window from a worker thread. Type joins any previous thread, then
 * starts one that runs Run over the keys. Run turns each key into groups through InputsOf, sends
 * each group with one SendInput call, pauses delayMs between groups and checks Ready before each
 * group. It then posts done to the window's thread unless stopping. FStopping, guarded by FMutex
 * and signalled through FWake, is the only state shared between the threads; the destructor sets
 * it to cut any pause short.
 */
#include "windows/SendInputTyper.h"

#include "windows/TypedKeyMark.h"

#include <chrono>
#include <utility>

namespace tolvik::windows {

using desk::TTypeKey;
using desk::TTypingEnd;
using desk::TTypingOutcome;

namespace {

INPUT KeyInput(WORD virtualKey, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    // Every input is marked this way, including Tab, Enter and Escape.
    input.ki.dwExtraInfo = TypedKeyMark;
    return input;
}

// A key's press and release; the scan code (set 1) for programs that read it.
std::vector<INPUT> Stroke(WORD virtualKey, WORD scan) {
    return {KeyInput(virtualKey, scan, 0), KeyInput(virtualKey, scan, KEYEVENTF_KEYUP)};
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xd800 && unit <= 0xdbff;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xdc00 && unit <= 0xdfff;
}

} // namespace

TSendInputTyper::TSendInputTyper(TTypingSystem& system, desk::TWindowThread& windowThread)
    : FSystem(system), FWindowThread(windowThread) {}

TSendInputTyper::~TSendInputTyper() {
    {
        const std::lock_guard lock(FMutex);
        // Set under the lock so a Pause waiting in wait_for sees it when woken; the thread then
        // skips posting done.
        FStopping = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) {
        FThread.join();
    }
}

desk::TTypeTarget TSendInputTyper::FocusTarget() {
    desk::TTypeTarget target;
    HWND front = FSystem.ForegroundWindow();
    // Without a foreground window the target stays default and Ours stays false.
    if (front == nullptr) {
        return target;
    }
    target.Window = reinterpret_cast<uintptr_t>(front);
    target.Title = FSystem.TitleOf(front);
    target.Ours = FSystem.ProcessOf(front) == FSystem.OwnProcess();
    return target;
}

void TSendInputTyper::Type(const desk::TTypeTarget& target, std::vector<TTypeKey> keys, int delayMs,
                           std::function<void(const TTypingOutcome&)> done) {
    // The last typing has posted its done, which is how this one comes: its thread is ending.
    Finish();
    // Finish has joined the old thread, so assigning to FThread never replaces a joinable thread,
    // which would terminate the program.
    FThread = std::thread(
        [this, target, keys = std::move(keys), delayMs, done = std::move(done)]() mutable {
            const TTypingOutcome outcome = Run(target, keys, delayMs);
            if (!Stopping()) {
                // Runs done on the window's thread; outcome is captured by copy.
                FWindowThread.Post([done = std::move(done), outcome] { done(outcome); });
            }
        });
}

void TSendInputTyper::Finish() {
    if (FThread.joinable()) {
        FThread.join();
    }
}

std::vector<std::vector<INPUT>> TSendInputTyper::InputsOf(const TTypeKey& key) {
    std::vector<std::vector<INPUT>> sends;
    switch (key.Kind) {
    case TTypeKey::TKind::Text:
        for (std::size_t i = 0; i < key.Text.size(); ++i) {
            // A character beyond the first plane is its two units, sent at once.
            const std::size_t units = IsHighSurrogate(key.Text[i]) && i + 1 < key.Text.size() &&
                                              IsLowSurrogate(key.Text[i + 1])
                                          ? 2
                                          : 1;
            std::vector<INPUT> send;
            for (std::size_t u = 0; u < units; ++u) {
                const auto unit = static_cast<WORD>(key.Text[i + u]);
                send.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE));
                send.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
            }
            sends.push_back(std::move(send));
            // Skips the low surrogate already sent with its pair.
            i += units - 1;
        }
        break;
    case TTypeKey::TKind::Tab:
        sends.push_back(Stroke(VK_TAB, 0x0f));
        break;
    case TTypeKey::TKind::Enter:
        sends.push_back(Stroke(VK_RETURN, 0x1c));
        break;
    case TTypeKey::TKind::Escape:
        sends.push_back(Stroke(VK_ESCAPE, 0x01));
        break;
    case TTypeKey::TKind::Delay:
        // A pause sends nothing; Run waits on it instead.
        break;
    }
    return sends;
}

TTypingOutcome TSendInputTyper::Run(const desk::TTypeTarget& target,
                                    const std::vector<TTypeKey>& keys, int delayMs) {
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(target.Window));
    const DWORD process = FSystem.ProcessOf(window);
    // A process id of 0 means the window is gone, which is reported the same as focus moving away.
    if (process == 0) {
        return {TTypingEnd::FocusMoved, {}};
    }
    // A process that cannot be looked at is taken to be above ours: keys sent to it might be
    // dropped without a word.
    const std::optional<DWORD> theirs = FSystem.IntegrityOf(process);
    const std::optional<DWORD> ours = FSystem.IntegrityOf(FSystem.OwnProcess());
    // Integrity unknown for theirs stops the typing, but unknown for ours alone does not.
    if (!theirs || (ours && *theirs > *ours)) {
        return {TTypingEnd::Elevated, {}};
    }
    bool first = true;
    for (const TTypeKey& key : keys) {
        if (key.Kind == TTypeKey::TKind::Delay) {
            // A Delay waits its own DelayMs and leaves first unchanged.
            if (!Pause(key.DelayMs)) {
                return {}; // stopped: nobody hears of it
            }
            continue;
        }
        for (std::vector<INPUT>& send : InputsOf(key)) {
            // delayMs separates groups but never comes before the first: "ab" with delayMs 30
            // sends a, waits 30, then sends b.
            if (!first && !Pause(delayMs)) {
                return {}; // stopped
            }
            first = false;
            if (const std::optional<TTypingEnd> end = Ready(window)) {
                return {*end, {}};
            }
            const auto count = static_cast<UINT>(send.size());
            // SendInput reports how many inputs it inserted; anything short of the whole group
            // ends the typing.
            if (FSystem.Send(std::move(send)) != count) {
                return {TTypingEnd::Failed, FSystem.LastError()};
            }
        }
    }
    return {TTypingEnd::Typed, {}};
}

std::optional<TTypingEnd> TSendInputTyper::Ready(HWND target) {
    int waited = 0;
    for (;;) {
        // Checked on every round, so focus moving away while a modifier is held still stops the
        // typing.
        if (FSystem.ForegroundWindow() != target) {
            return TTypingEnd::FocusMoved;
        }
        if (!FSystem.ModifierHeld()) {
            return std::nullopt;
        }
        // waited grows in steps of ModifierPollMs, so the wait runs for at least ModifierWaitMs.
        if (waited >= ModifierWaitMs) {
            return TTypingEnd::ModifierHeld;
        }
        if (!Pause(ModifierPollMs)) {
            // Run passes this on, and the thread's Stopping check keeps it from being posted.
            return TTypingEnd::Failed; // stopped: nobody hears of it
        }
        waited += ModifierPollMs;
    }
}

bool TSendInputTyper::Pause(int ms) {
    // A test's pause always waits in full, and only afterwards is the flag checked.
    if (FPause) {
        FPause(ms);
        return !Stopping();
    }
    std::unique_lock lock(FMutex);
    // wait_for returns true when the predicate holds, that is, when stopped; the result is negated
    // into "go on".
    return !FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStopping; });
}

bool TSendInputTyper::Stopping() {
    const std::lock_guard lock(FMutex);
    return FStopping;
}

} // namespace tolvik::windows
