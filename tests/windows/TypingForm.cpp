// typing-form: another program's form for the end-to-end test of --type, as a desk's hotel or
// rental system has one: four edit boxes, Tab moving between them (IsDialogMessage), Enter
// submitting the form. windows-probe controls TolvikTypingForm reads it from outside: the four
// boxes' texts, then two labels: how many times Enter submitted it, and the milliseconds from
// the last Enter of a keyboard (the reader's, which Raw Input gives the form in front even
// while a keyboard hook keeps its key message out) to the last submission (the Enter a --type
// sent, marked as such).
//
//   typing-form X Y   the form's window at X, Y of the screen, in front, the first box focused

#include "windows/ThaiFace.h"
#include "windows/TypedKeyMark.h"
#include "windows/WideText.h"

#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

using tolvik::windows::TypedKeyMark;

constexpr const wchar_t* ClassName = L"TolvikTypingForm";
constexpr int BoxCount = 4;
constexpr int BoxWidth = 400;
constexpr int BoxHeight = 36;
constexpr int Margin = 12;

HWND Boxes[BoxCount];
HWND Submitted = nullptr;
HWND Elapsed = nullptr;
int Submissions = 0;
LARGE_INTEGER Frequency;
LARGE_INTEGER KeyboardEnter{};

void KeyboardEnterCame(LPARAM rawInput) {
    RAWINPUT input{};
    UINT size = sizeof(input);
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(rawInput), RID_INPUT, &input, &size,
                        sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
        input.header.dwType != RIM_TYPEKEYBOARD) {
        return;
    }
    const RAWKEYBOARD& key = input.data.keyboard;
    if (key.VKey == VK_RETURN && (key.Flags & RI_KEY_BREAK) == 0 &&
        key.ExtraInformation != TypedKeyMark) {
        QueryPerformanceCounter(&KeyboardEnter);
    }
}

void FormSubmitted() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    ++Submissions;
    SetWindowTextW(Submitted, (L"submitted " + std::to_wstring(Submissions)).c_str());
    if (KeyboardEnter.QuadPart != 0) {
        const long long ms = (now.QuadPart - KeyboardEnter.QuadPart) * 1000 / Frequency.QuadPart;
        SetWindowTextW(Elapsed, (L"enter to submitted " + std::to_wstring(ms) + L" ms").c_str());
    }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INPUT:
        KeyboardEnterCame(lParam);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            FormSubmitted();
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    QueryPerformanceFrequency(&Frequency);
    const int x = __argc > 2 ? _wtoi(__wargv[1]) : 0;
    const int y = __argc > 2 ? _wtoi(__wargv[2]) : 0;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);
    RECT outer{0, 0, BoxWidth + 2 * Margin, (BoxCount + 2) * (BoxHeight + Margin) + Margin};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    HWND form = CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, L"Typing form", WS_OVERLAPPEDWINDOW,
                                x, y, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, instance, nullptr);
    // A face that holds Thai (Wine's own faces have none), as a Thai desk's program has.
    const std::u16string face = tolvik::windows::ThaiTextFace();
    HFONT font = CreateFontW(-22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, tolvik::windows::Wide(face));
    for (int i = 0; i < BoxCount; ++i) {
        Boxes[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, Margin,
                                   Margin + i * (BoxHeight + Margin), BoxWidth, BoxHeight, form,
                                   nullptr, instance, nullptr);
        SendMessageW(Boxes[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    Submitted = CreateWindowExW(0, L"STATIC", L"submitted 0", WS_CHILD | WS_VISIBLE, Margin,
                                Margin + BoxCount * (BoxHeight + Margin), BoxWidth, BoxHeight, form,
                                nullptr, instance, nullptr);
    Elapsed = CreateWindowExW(0, L"STATIC", L"enter to submitted -", WS_CHILD | WS_VISIBLE, Margin,
                              Margin + (BoxCount + 1) * (BoxHeight + Margin), BoxWidth, BoxHeight,
                              form, nullptr, instance, nullptr);
    for (HWND label : {Submitted, Elapsed}) {
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // The keyboard's keys while the form is in front, the reader's among them.
    const RAWINPUTDEVICE keyboard{1, 6, 0, form};
    RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard));
    ShowWindow(form, SW_SHOW);
    SetForegroundWindow(form);
    SetFocus(Boxes[0]);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(font);
    return 0;
}
