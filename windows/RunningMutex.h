#pragma once

namespace tolvik::windows {

// The named mutex (TOLVIK_RUNNING_MUTEX_U) that says the program runs, held from the
// construction to the destruction: the installer and the uninstaller look for it and replace
// or remove no file while it is held. Another copy of the program holds the same mutex.
class TRunningMutex {
public:
    TRunningMutex();
    ~TRunningMutex();
    TRunningMutex(const TRunningMutex&) = delete;
    TRunningMutex& operator=(const TRunningMutex&) = delete;

private:
    void* FHandle; // null when the system gave none: the program runs on without it
};

} // namespace tolvik::windows
