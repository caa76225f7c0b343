#pragma once

#include <string>
#include <windows.h>

namespace tolvik::windows {

// A screen window of a class of the program's own whose messages an object handles: one
// window procedure for every such window, which binds the object to its window at
// WM_NCCREATE, so that no message of CreateWindowEx reaches the window before its object
// knows it, and keeps exceptions inside.
class TWin32Window {
public:
    // A window class: registered at the first window of its name.
    struct TClass {
        const wchar_t* Name;
        UINT Style = 0;
        HBRUSH Background = nullptr;
        bool ProgramIcon = false; // the program's icon, else none
    };

    TWin32Window(const TWin32Window&) = delete;
    TWin32Window& operator=(const TWin32Window&) = delete;

    // The screen window; null before it is created and once it is destroyed.
    HWND Handle() const { return FHandle; }

protected:
    TWin32Window() = default;
    // Destroys the screen window if it is still there; its last messages go to the default
    // handling, as the object is no longer whole.
    virtual ~TWin32Window();

    // Creates the screen window, bound to this object.
    HWND CreateHandle(const TClass& windowClass, DWORD exStyle, const std::u16string& caption,
                      DWORD style, const RECT& rect, HWND owner);
    // Unbinds and destroys the screen window now (a derived class whose members the last
    // messages would reach).
    void DestroyHandle();

    // One message of the window; DefaultHandling for the rest.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // An exception left HandleMessage (called in its catch block: rethrow to see it); what the
    // window procedure returns. By default the message's default handling.
    virtual LRESULT MessageFailed(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) const {
        return DefWindowProcW(FHandle, message, wParam, lParam);
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
};

// The text of the exception being handled (in a catch block): its what(), else "Unknown
// exception".
std::u16string CurrentExceptionText();

} // namespace tolvik::windows
