#pragma once

#include "desk/TypedLicense.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvik::desk {

// The window that has the keyboard focus: where a licence is typed.
struct TTypeTarget {
    std::uint64_t Window = 0; // the system's handle of it; 0: none known
    std::u16string Title;     // for the status bar
    bool Ours = false;        // one of this program's own windows

    friend bool operator==(const TTypeTarget&, const TTypeTarget&) = default;
};

// How typing a licence ended.
enum class TTypingEnd {
    Typed,        // every key typed
    FocusMoved,   // another window took the focus: the rest was not typed
    ModifierHeld, // a modifier stayed held on a keyboard: nothing more was typed
    Elevated,     // the target runs with higher integrity than ours: it cannot be typed into
    Unreachable,  // the session's own programs are not reached (a Wayland session's)
    Failed,       // the system refused; Detail says how
};

struct TTypingOutcome {
    TTypingEnd End = TTypingEnd::Typed;
    std::u16string Detail;

    friend bool operator==(const TTypingOutcome&, const TTypingOutcome&) = default;
};

// Types keys into another program as a keyboard would, off the window's thread: between
// keys it waits, and the window's thread must stay free meanwhile (it reads the reader and
// answers the keyboard hook). Each system has its own.
class TKeyTyper {
public:
    // How long a modifier held on a keyboard (Shift, Ctrl, Alt, the logo key) is waited for
    // before typing gives up: a held Shift would make {TAB} Shift+Tab.
    static constexpr int ModifierWaitMs = 2000;

    virtual ~TKeyTyper() = default;

    // The window that has the keyboard focus now.
    virtual TTypeTarget FocusTarget() = 0;
    // Starts typing keys into target, delayMs between keys, and stops at once when the focus
    // leaves it. One typing at a time: the desk starts the next once done has run. done runs
    // on the window's thread.
    virtual void Type(const TTypeTarget& target, std::vector<TTypeKey> keys, int delayMs,
                      std::function<void(const TTypingOutcome&)> done) = 0;
};

// What the status bar says of a typing that ended.
std::u16string TypingNote(const TTypeTarget& target, const TTypingOutcome& outcome);

} // namespace tolvik::desk
