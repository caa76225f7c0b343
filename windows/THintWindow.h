#pragma once

#include "desk/HintLook.h"
#include "windows/Win32Window.h"

#include <string>
#include <windows.h>

namespace tolvik::windows {

// A tool-tip-style window showing one hint text in the system's info-tip colours, without
// taking the activation or the keyboard focus from the window beneath; it destroys its screen
// window itself after the time asked for (a timer: the thread is never blocked).
class THintWindow : public TWin32Window {
public:
    static constexpr int MaxTextWidth = desk::THintLook::MaxTextWidth;

    // owner: the window the hint belongs to; the hint goes at the latest with it.
    THintWindow(HWND owner, HFONT font);

    // The window's rectangle at the origin for the text word-wrapped to maxWidth pixels.
    RECT CalcHintRect(int maxWidth, const std::u16string& text) const;
    // Shows the text in rect (screen coordinates) for durationMs milliseconds.
    void ActivateHint(const RECT& rect, const std::u16string& text, UINT durationMs);

    // Handle(): the screen window while it is shown, null once it is gone.
    const std::u16string& Text() const { return FText; }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint();

    HWND FOwner;
    HFONT FFont;
    std::u16string FText;
};

} // namespace tolvik::windows
