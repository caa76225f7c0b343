#pragma once

#include <windows.h>

namespace tolvik::windows {

class TForm2;

// One message of the program's loop: the window's key preview first, then translated and
// dispatched unless the preview has handled it.
void ProcessMessage(TForm2& form, const MSG& message);

// Runs until WM_QUIT; gives its exit code.
int RunMessageLoop(TForm2& form);

// Handles the messages waiting in the thread's queue now, without waiting for more.
void ProcessPendingMessages(TForm2& form);

} // namespace tolvik::windows
