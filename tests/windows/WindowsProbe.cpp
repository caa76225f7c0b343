// windows-probe: reads the Windows program's window from outside, as a test sees it, through
// cross-process window messages (run under the same Wine prefix as the program).
//
//   windows-probe controls [CLASS]
//                            the controls of the TForm2 window (or of the top-level window of
//                            that class) in z-order, one a line: class, tab, text (UTF-8);
//                            exit 1 when there is no such window
//   windows-probe errorbox [unowned]
//                            the text of a message box owned by that window (by none while
//                            there is no such window, or with unowned), which is then
//                            dismissed (OK); exit 1 when there is none
//   windows-probe close [CLASS]
//                            asks the window (or that of that class) to close (WM_CLOSE)
//   windows-probe foreground the class of the window in front (that has the keyboard)
//   windows-probe notepad    the text of Notepad's edit box (UTF-8); exit 1 when there is no
//                            Notepad window
//   windows-probe move CLASS X Y [WIDTH HEIGHT]
//                            moves (and sizes) the top-level window of that class, without
//                            activating it; exit 1 when there is none
//   windows-probe hook DLL   holds the keyboard hook of tolvik-reader-hook.dll at DLL as
//                            another tolvik-reader does (a place of its own, an answer window
//                            that lets every key pass), says "holding" once it does, and lets
//                            go and ends at windows-probe unhook
//   windows-probe unhook     ends the holding of windows-probe hook
//   windows-probe suspend CLASS / windows-probe resume CLASS
//                            suspends or resumes every thread of the program of the top-level
//                            window of that class (a program too busy to answer); exit 1 when
//                            there is no such window
//   windows-probe clipboard [FORMAT]
//                            what the clipboard holds: its text (CF_UNICODETEXT) as UTF-8,
//                            or the bytes of the registered format FORMAT (up to a NUL);
//                            exit 1 when it holds no such data (needs no window)

#include "windows/hook/KeyHookProtocol.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <tlhelp32.h>
#include <vector>
#include <windows.h>

namespace {

constexpr UINT TimeoutMs = 2000;

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, TimeoutMs, &copied)) {
        return L"";
    }
    return std::wstring(text, copied);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

void Print(const std::wstring& line) {
    const std::wstring withNewline = line + L"\n";
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, withNewline.data(), static_cast<int>(withNewline.size()),
                            nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withNewline.data(), static_cast<int>(withNewline.size()),
                        utf8.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

// Line breaks shown as "\n", so that each control stays on one line.
std::wstring OneLine(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\r') {
            continue;
        }
        if (c == L'\n') {
            out += L"\\n";
        } else {
            out += c;
        }
    }
    return out;
}

struct TBoxSearch {
    HWND Owner;
    HWND Box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM search) {
    auto& wanted = *reinterpret_cast<TBoxSearch*>(search);
    if (ClassOf(window) == L"#32770" && GetWindow(window, GW_OWNER) == wanted.Owner &&
        IsWindowVisible(window)) {
        wanted.Box = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintStatic(HWND control, LPARAM) {
    if (ClassOf(control) == L"Static" || ClassOf(control) == L"STATIC") {
        const std::wstring text = TextOf(control);
        if (!text.empty()) {
            Print(OneLine(text));
        }
    }
    return TRUE;
}

// The clipboard's data of a format, as its bytes up to a NUL of the unit's size.
int PrintClipboard(const wchar_t* formatName) {
    const UINT format =
        formatName == nullptr ? CF_UNICODETEXT : RegisterClipboardFormatW(formatName);
    if (format == 0 || !OpenClipboard(nullptr)) {
        return 1;
    }
    int status = 1;
    if (HANDLE data = GetClipboardData(format)) {
        const void* bytes = GlobalLock(data);
        const SIZE_T size = GlobalSize(data);
        std::string out;
        if (format == CF_UNICODETEXT) {
            const std::wstring text(static_cast<const wchar_t*>(bytes),
                                    wcsnlen(static_cast<const wchar_t*>(bytes), size / 2));
            const int length =
                WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
            out.resize(static_cast<std::size_t>(length));
            WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                length, nullptr, nullptr);
        } else {
            out.assign(static_cast<const char*>(bytes),
                       strnlen(static_cast<const char*>(bytes), size));
        }
        GlobalUnlock(data);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()),
                  &written, nullptr);
        status = 0;
    }
    CloseClipboard();
    return status;
}

constexpr const wchar_t* HookHolderClass = L"TolvikProbeHookHolder";

// Another tolvik-reader's hook, from its claim to its release, as the program does it.
int HoldHook(const wchar_t* dll) {
    namespace keyhook = tolvik::windows::keyhook;
    HMODULE module = LoadLibraryW(dll);
    const auto claim = module == nullptr
                           ? nullptr
                           : reinterpret_cast<keyhook::TClaimSlot>(reinterpret_cast<void*>(
                                 GetProcAddress(module, keyhook::ClaimSlotName)));
    const auto release = module == nullptr
                             ? nullptr
                             : reinterpret_cast<keyhook::TReleaseSlot>(reinterpret_cast<void*>(
                                   GetProcAddress(module, keyhook::ReleaseSlotName)));
    const auto procedureOf =
        module == nullptr ? nullptr
                          : reinterpret_cast<keyhook::TKeyboardProcOf>(reinterpret_cast<void*>(
                                GetProcAddress(module, keyhook::KeyboardProcOfName)));
    if (claim == nullptr || release == nullptr || procedureOf == nullptr) {
        return 1;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = HookHolderClass;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, HookHolderClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    const int slot = claim(window, GetCurrentProcessId());
    HHOOK hook = slot < 0 ? nullptr : SetWindowsHookExW(WH_KEYBOARD, procedureOf(slot), module, 0);
    if (hook == nullptr) {
        return 1;
    }
    Print(L"holding");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_CLOSE) {
        DispatchMessageW(&message);
    }
    UnhookWindowsHookEx(hook);
    release(slot, window, GetCurrentProcessId());
    DestroyWindow(window);
    return 0;
}

// Suspends or resumes the threads of the program of a window.
int SuspendProgramOf(const wchar_t* windowClass, bool suspend) {
    HWND window = FindWindowW(windowClass, nullptr);
    DWORD process = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &process) == 0) {
        return 1;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 1;
    }
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process) {
            continue;
        }
        if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            if (suspend) {
                SuspendThread(thread);
            } else {
                ResumeThread(thread);
            }
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"controls";
    if (command == L"clipboard") {
        return PrintClipboard(argc > 2 ? argv[2] : nullptr);
    }
    if (command == L"notepad") {
        HWND notepad = FindWindowW(L"Notepad", nullptr);
        HWND edit = notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
        if (edit == nullptr) {
            return 1;
        }
        Print(OneLine(TextOf(edit)));
        return 0;
    }
    if (command == L"move" && (argc == 5 || argc == 7)) {
        HWND window = FindWindowW(argv[2], nullptr);
        if (window == nullptr) {
            return 1;
        }
        const bool sized = argc == 7;
        SetWindowPos(window, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), sized ? _wtoi(argv[5]) : 0,
                     sized ? _wtoi(argv[6]) : 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0 : SWP_NOSIZE));
        return 0;
    }
    if (command == L"hook" && argc == 3) {
        return HoldHook(argv[2]);
    }
    if ((command == L"suspend" || command == L"resume") && argc == 3) {
        return SuspendProgramOf(argv[2], command == L"suspend");
    }
    if (command == L"unhook") {
        HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, HookHolderClass, nullptr);
        return holder != nullptr && PostMessageW(holder, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"foreground") {
        HWND front = GetForegroundWindow();
        if (front == nullptr) {
            return 1;
        }
        Print(ClassOf(front));
        return 0;
    }
    const bool ofClass = (command == L"controls" || command == L"close") && argc > 2;
    HWND form = FindWindowW(ofClass ? argv[2] : L"TForm2", nullptr);
    if (form == nullptr && command != L"errorbox") {
        return 1;
    }
    if (command == L"controls") {
        for (HWND control = GetWindow(form, GW_CHILD); control != nullptr;
             control = GetWindow(control, GW_HWNDNEXT)) {
            Print(ClassOf(control) + L"\t" + OneLine(TextOf(control)));
        }
        return 0;
    }
    if (command == L"errorbox") {
        // Owned by the window, or by none while there is no window (the box of a wrong option).
        TBoxSearch search{argc > 2 && std::wstring(argv[2]) == L"unowned" ? nullptr : form};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.Box == nullptr) {
            return 1;
        }
        Print(L"caption\t" + TextOf(search.Box));
        EnumChildWindows(search.Box, PrintStatic, 0);
        PostMessageW(search.Box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    if (command == L"close") {
        PostMessageW(form, WM_CLOSE, 0, 0);
        return 0;
    }
    return 2;
}
