#include "windows/Win32Window.h"

#include "windows/Resources.h"
#include "windows/WideText.h"

#include <exception>

namespace tolvik::windows {

namespace {

void RegisterOnce(const TWin32Window::TClass& windowClass, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof(registered);
    if (GetClassInfoExW(instance, windowClass.Name, &registered)) {
        return;
    }
    WNDCLASSEXW created{};
    created.cbSize = sizeof(created);
    created.style = windowClass.Style;
    created.lpfnWndProc = procedure;
    created.hInstance = instance;
    created.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    created.hbrBackground = windowClass.Background;
    if (windowClass.ProgramIcon) {
        created.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAINICON));
    }
    created.lpszClassName = windowClass.Name;
    RegisterClassExW(&created);
}

} // namespace

TWin32Window::~TWin32Window() {
    DestroyHandle();
}

HWND TWin32Window::CreateHandle(const TClass& windowClass, DWORD exStyle,
                                const std::u16string& caption, DWORD style, const RECT& rect,
                                HWND owner) {
    RegisterOnce(windowClass, &WindowProc);
    const HWND window = CreateWindowExW(exStyle, windowClass.Name, Wide(caption), style, rect.left,
                                        rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                        owner, nullptr, GetModuleHandleW(nullptr), this);
    return window;
}

void TWin32Window::DestroyHandle() {
    if (FHandle != nullptr) {
        const HWND window = FHandle;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        FHandle = nullptr;
        DestroyWindow(window);
    }
}

LRESULT TWin32Window::MessageFailed(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandling(message, wParam, lParam);
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A window of the class made without its object stays with the default handling.
        if (auto* object = static_cast<TWin32Window*>(create->lpCreateParams)) {
            object->FHandle = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        }
    }
    auto* object = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (object == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    // No exception ever leaves a window procedure.
    try {
        result = object->HandleMessage(message, wParam, lParam);
    } catch (...) {
        result = object->MessageFailed(message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->FHandle = nullptr;
    }
    return result;
}

std::u16string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return FromUtf8(error.what());
    } catch (...) {
        return u"Unknown exception";
    }
}

} // namespace tolvik::windows
