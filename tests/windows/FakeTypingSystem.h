#pragma once

#include "desk/WindowThread.h"
#include "windows/TypingSystem.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::windows::test {

// Synthetic windows of other programs and of this one.
inline HWND FakeWindow(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}
inline const HWND HotelForm = FakeWindow(0x1001);
inline const HWND Browser = FakeWindow(0x1002);
inline const HWND OwnWindow = FakeWindow(0x1003);
inline const HWND AdminConsole = FakeWindow(0x1004);

// The system as the typer sees it, scripted: which window is in front (and when that
// changes), their programs and integrity levels, how long a modifier stays held, and what
// SendInput takes. Set up before the typing and read once it has ended (the typer's Finish).
class TFakeTypingSystem : public TTypingSystem {
public:
    static constexpr DWORD OwnId = 10;
    static constexpr DWORD HotelId = 20;
    static constexpr DWORD BrowserId = 30;
    static constexpr DWORD AdminId = 40;

    HWND Front = HotelForm;
    std::map<HWND, std::u16string> Titles = {{HotelForm, u"Hotel form"},
                                             {Browser, u"Browser"},
                                             {OwnWindow, u"Tolvik"},
                                             {AdminConsole, u"Administrator: console"}};
    std::map<HWND, DWORD> Processes = {
        {HotelForm, HotelId}, {Browser, BrowserId}, {OwnWindow, OwnId}, {AdminConsole, AdminId}};
    // Unlisted processes cannot be looked at.
    std::map<DWORD, DWORD> Levels = {{OwnId, SECURITY_MANDATORY_MEDIUM_RID},
                                     {HotelId, SECURITY_MANDATORY_MEDIUM_RID},
                                     {BrowserId, SECURITY_MANDATORY_LOW_RID},
                                     {AdminId, SECURITY_MANDATORY_HIGH_RID}};
    // Once this many SendInput calls went, the window in front becomes FocusMovesTo.
    std::size_t FocusMovesAfter = std::numeric_limits<std::size_t>::max();
    HWND FocusMovesTo = Browser;
    // How many looks see a modifier held.
    int ModifierLooks = 0;
    bool Refuse = false;
    // Called on the typer's thread after each SendInput.
    std::function<void()> AfterSend;

    std::vector<std::vector<INPUT>> Sends;
    mutable int Looks = 0;

    HWND ForegroundWindow() const override {
        return Sends.size() >= FocusMovesAfter ? FocusMovesTo : Front;
    }
    std::u16string TitleOf(HWND window) const override {
        const auto found = Titles.find(window);
        return found == Titles.end() ? std::u16string() : found->second;
    }
    DWORD ProcessOf(HWND window) const override {
        const auto found = Processes.find(window);
        return found == Processes.end() ? 0 : found->second;
    }
    DWORD OwnProcess() const override { return OwnId; }
    std::optional<DWORD> IntegrityOf(DWORD process) const override {
        const auto found = Levels.find(process);
        return found == Levels.end() ? std::nullopt : std::optional<DWORD>(found->second);
    }
    bool ModifierHeld() const override { return Looks++ < ModifierLooks; }
    UINT Send(std::vector<INPUT> inputs) override {
        Sends.push_back(inputs);
        if (AfterSend) {
            AfterSend();
        }
        return Refuse ? 0 : static_cast<UINT>(inputs.size());
    }
    std::u16string LastError() const override { return u"SendInput refused the keys (error 5)"; }
};

// The window's thread as a list of calls the test runs.
class TFakeWindowThread : public desk::TWindowThread {
public:
    std::vector<std::function<void()>> Calls;
    void Post(std::function<void()> call) override { Calls.push_back(std::move(call)); }
};

} // namespace tolvik::windows::test
