#include "windows/ToolTips.h"

#include "windows/WideText.h"

#include <commctrl.h>
#include <iterator>

namespace tolvik::windows {

namespace {

TOOLINFOW ToolOf(HWND owner, HWND control) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

} // namespace

TToolTips::TToolTips(HWND owner) : FOwner(owner) {}

TToolTips::~TToolTips() {
    if (FHandle != nullptr) {
        DestroyWindow(FHandle);
    }
}

HWND TToolTips::Control() {
    // Made with the first tip: a window without tips (at start-up) needs none.
    if (FHandle == nullptr) {
        FHandle = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FOwner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ApplyFont();
    }
    return FHandle;
}

void TToolTips::ApplyFont() {
    if (FHandle != nullptr && FFont != nullptr) {
        SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
        SendMessageW(FHandle, TTM_SETMAXTIPWIDTH, 0, FMaxWidth);
    }
}

void TToolTips::SetTip(HWND control, const std::u16string& text) {
    TOOLINFOW tool = ToolOf(FOwner, control);
    const auto known = FTexts.find(control);
    if (text.empty()) {
        if (known != FTexts.end()) {
            SendMessageW(Control(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            FTexts.erase(known);
        }
        return;
    }
    std::u16string& stored = FTexts[control];
    stored = text;
    tool.lpszText = const_cast<wchar_t*>(Wide(stored));
    SendMessageW(Control(), known == FTexts.end() ? TTM_ADDTOOLW : TTM_UPDATETIPTEXTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

std::u16string TToolTips::Tip(HWND control) const {
    // Asked of the tool-tip control itself: what it would show.
    if (FHandle == nullptr) {
        return {};
    }
    wchar_t text[1024] = {};
    TOOLINFOW tool = ToolOf(FOwner, control);
    tool.lpszText = text;
    SendMessageW(FHandle, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return std::u16string(View(text));
}

void TToolTips::SetFont(HFONT font, int maxWidth) {
    FFont = font;
    FMaxWidth = maxWidth;
    ApplyFont();
}

} // namespace tolvik::windows
