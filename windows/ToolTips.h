#pragma once

#include <map>
#include <string>
#include <windows.h>

namespace tolvik::windows {

// One tool-tip control for a window's controls: each control may carry a text, shown when the
// pointer rests on it (word-wrapped, several lines allowed).
class TToolTips {
public:
    explicit TToolTips(HWND owner);
    ~TToolTips();
    TToolTips(const TToolTips&) = delete;
    TToolTips& operator=(const TToolTips&) = delete;

    // Empty text: the control has no tip.
    void SetTip(HWND control, const std::u16string& text);
    // The control's tip as the tool-tip control holds it, empty for none.
    std::u16string Tip(HWND control) const;
    void SetFont(HFONT font, int maxWidth);
    // The tool-tip control, null until the first tip.
    HWND Handle() const { return FHandle; }

private:
    HWND Control();
    void ApplyFont();

    HWND FOwner;
    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    int FMaxWidth = 0;
    // The texts the tool-tip control points to: they live as long as their tips.
    std::map<HWND, std::u16string> FTexts;
};

} // namespace tolvik::windows
