#include "windows/MessageLoop.h"

#include "windows/TForm2.h"

namespace tolvik::windows {

void ProcessMessage(TForm2& form, const MSG& message) {
    if (!form.PreviewMessage(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int RunMessageLoop(TForm2& form) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        ProcessMessage(form, message);
    }
    return static_cast<int>(message.wParam);
}

void ProcessPendingMessages(TForm2& form) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        ProcessMessage(form, message);
    }
}

} // namespace tolvik::windows
