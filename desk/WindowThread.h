#pragma once

#include <functional>

namespace tolvik::desk {

// The way back to the window's thread for work done on another one (typing into the
// program in front): each system's window posts the call to its own event loop, where it
// runs in turn with the window's other events. Post may be called from any thread.
class TWindowThread {
public:
    virtual ~TWindowThread() = default;
    virtual void Post(std::function<void()> call) = 0;
};

} // namespace tolvik::desk
