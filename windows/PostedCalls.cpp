#include "windows/PostedCalls.h"

namespace tolvik::windows {

void TPostedCalls::Post(std::function<void()> call) {
    {
        const std::lock_guard lock(FMutex);
        FCalls.push_back(std::move(call));
    }
    // One message for each call: RunPosted finds the queue empty for those already run.
    PostMessageW(FWindow, FMessage, 0, 0);
}

void TPostedCalls::RunPosted() {
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard lock(FMutex);
            if (FCalls.empty()) {
                return;
            }
            call = std::move(FCalls.front());
            FCalls.pop_front();
        }
        call();
    }
}

} // namespace tolvik::windows
