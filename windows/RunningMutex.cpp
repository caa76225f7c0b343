/*
 * Keeps the named running mutex open for the object's lifetime, without ever taking ownership of
 * it.
 */
#include "windows/RunningMutex.h"

#include "windows/BuildInfo.h"
#include "windows/WideText.h"

#include <windows.h>

namespace tolvik::windows {

TRunningMutex::TRunningMutex()
    : FHandle(CreateMutexW(nullptr, FALSE, Wide(std::u16string(TOLVIK_RUNNING_MUTEX_U)))) {}

TRunningMutex::~TRunningMutex() {
    if (FHandle != nullptr) {
        CloseHandle(FHandle);
    }
}

} // namespace tolvik::windows
