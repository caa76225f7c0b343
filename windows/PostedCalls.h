#pragma once

#include "desk/WindowThread.h"

#include <deque>
#include <functional>
#include <mutex>
#include <windows.h>

namespace tolvik::windows {

// The way back to a window's thread: Post, from any thread, queues the call and posts the
// window a message, whose handling (on the window's thread) runs RunPosted. A call posted once
// the window is gone never runs; those still queued when this goes are dropped.
class TPostedCalls final : public desk::TWindowThread {
public:
    TPostedCalls(HWND window, UINT message) : FWindow(window), FMessage(message) {}

    void Post(std::function<void()> call) override;
    // Runs the calls queued so far, in order; one that runs a message loop (a dialog) may see
    // later ones run meanwhile.
    void RunPosted();

private:
    HWND FWindow;
    UINT FMessage;
    std::mutex FMutex;
    std::deque<std::function<void()>> FCalls;
};

} // namespace tolvik::windows
