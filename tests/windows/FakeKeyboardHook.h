#pragma once

#include "windows/KeyboardHook.h"

namespace tolvik::windows::test {

// A keyboard hook that only records whether it is held and for which window.
class TFakeKeyboardHook : public TKeyboardHook {
public:
    bool Refuse = false;
    HWND AnswerWindow = nullptr;
    int Installs = 0;

    bool Install(HWND answerWindow) override {
        if (Refuse) {
            return false;
        }
        ++Installs;
        AnswerWindow = answerWindow;
        return true;
    }
    void Remove() override { AnswerWindow = nullptr; }
    bool Installed() const override { return AnswerWindow != nullptr; }
    std::u16string Error() const override { return u"the hook was refused"; }
};

} // namespace tolvik::windows::test
