#include "windows/TypingSystem.h"

#include <string>

namespace tolvik::windows {
namespace {

class TWin32TypingSystem final : public TTypingSystem {
public:
    HWND ForegroundWindow() const override { return GetForegroundWindow(); }

    std::u16string TitleOf(HWND window) const override {
        wchar_t title[256] = {};
        const int length = GetWindowTextW(window, title, static_cast<int>(std::size(title)));
        return std::u16string(reinterpret_cast<const char16_t*>(title),
                              static_cast<std::size_t>(length > 0 ? length : 0));
    }

    DWORD ProcessOf(HWND window) const override {
        DWORD process = 0;
        return GetWindowThreadProcessId(window, &process) != 0 ? process : 0;
    }

    DWORD OwnProcess() const override { return GetCurrentProcessId(); }

    std::optional<DWORD> IntegrityOf(DWORD process) const override {
        HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
        if (handle == nullptr) {
            return std::nullopt;
        }
        std::optional<DWORD> level;
        HANDLE token = nullptr;
        if (OpenProcessToken(handle, TOKEN_QUERY, &token)) {
            DWORD size = 0;
            GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
            std::vector<BYTE> buffer(size);
            if (size >= sizeof(TOKEN_MANDATORY_LABEL) &&
                GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
                PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
                const UCHAR count = *GetSidSubAuthorityCount(sid);
                if (count > 0) {
                    level = *GetSidSubAuthority(sid, count - 1u);
                }
            }
            CloseHandle(token);
        }
        CloseHandle(handle);
        return level;
    }

    bool ModifierHeld() const override {
        // --type sends no modifier of its own: a held one is a keyboard's (or another
        // program's), and would change the keys typed (Shift+Tab, Ctrl+Enter).
        for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
            if ((GetAsyncKeyState(key) & 0x8000) != 0) {
                return true;
            }
        }
        return false;
    }

    UINT Send(std::vector<INPUT> inputs) override {
        return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }

    std::u16string LastError() const override {
        const std::string number = std::to_string(GetLastError());
        return u"SendInput refused the keys (error " +
               std::u16string(number.begin(), number.end()) + u")";
    }
};

} // namespace

TTypingSystem& Win32TypingSystem() {
    static TWin32TypingSystem system;
    return system;
}

} // namespace tolvik::windows
