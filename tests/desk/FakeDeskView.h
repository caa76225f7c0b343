#pragma once

// A window for the front desk's tests: records what the desk shows, in order, and answers
// what a window is asked.

#include "desk/FrontDeskView.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::test {

class FakeDeskView : public desk::TFrontDeskView {
public:
    // What is on screen now.
    std::array<std::u16string, desk::BoxCount> Boxes{};
    std::vector<desk::TCheckView> Checks;
    std::vector<std::u16string> Errors;
    std::u16string Indicator;
    std::vector<std::pair<std::u16string, int>> Warnings; // text, time to hide
    bool CopyEnabled = true;
    std::optional<desk::TLicenseCopy> Clipboard;
    std::string ClipboardJson;
    bool ClipboardRefuses = false;
    std::u16string Note;
    desk::TNote NoteKind = desk::TNote::Copied;
    bool NoteIdle = false; // NoteKind is Idle
    std::optional<int> NoteTimer;
    std::u16string Typed;
    // What the focused box was last set to (a swipe not read), if it was.
    std::optional<std::u16string> FocusedBoxText;
    // What the window answers; LayoutKeys empty: the window knows nothing of the layout's keys.
    desk::TLayoutKeys LayoutKeys;
    std::u16string Language = u"English";
    std::u16string Separator = u"/";
    // Each call by name, in order ("box", "checks", "clear checks", "error", "copy enabled",
    // "clipboard", "note", "typed", ...).
    std::vector<std::string> Calls;

    void ShowBoxText(desk::TBox box, const std::u16string& text) override {
        Calls.push_back("box");
        BoxOrder.push_back(box);
        Boxes[static_cast<std::size_t>(box)] = text;
    }
    void ShowChecks(const std::vector<desk::TCheckView>& checks) override {
        Calls.push_back("checks");
        Checks = checks;
    }
    void ClearChecks() override {
        Calls.push_back("clear checks");
        Checks.clear();
    }
    void ShowError(const std::u16string& text) override {
        Calls.push_back("error");
        Errors.push_back(text);
    }
    void ShowIndicator(const std::u16string& text) override {
        Calls.push_back("indicator");
        Indicator = text;
    }
    void FlashLayoutWarning(const std::u16string& text, int hideMs) override {
        Calls.push_back("warning");
        Warnings.emplace_back(text, hideMs);
    }
    void EnableCopy(bool enabled) override {
        Calls.push_back(enabled ? "copy enabled" : "copy disabled");
        CopyEnabled = enabled;
    }
    bool PutOnClipboard(const desk::TLicenseCopy& copy, const std::string& json) override {
        Calls.push_back("clipboard");
        if (ClipboardRefuses) {
            return false;
        }
        Clipboard = copy;
        ClipboardJson = json;
        return true;
    }
    void ShowNote(const std::u16string& note, desk::TNote kind) override {
        Calls.push_back("note");
        Note = note;
        NoteKind = kind;
        NoteIdle = kind == desk::TNote::Idle;
    }
    void StartNoteTimer(int ms) override {
        Calls.push_back("note timer");
        NoteTimer = ms;
    }
    void TypeIntoFocusedBox(char16_t character) override {
        Calls.push_back("typed");
        Typed.push_back(character);
    }
    void AskForAttention() override { Calls.push_back("attention"); }
    void SetFocusedBoxText(const std::u16string& text) override {
        Calls.push_back("focused box");
        FocusedBoxText = text;
    }
    std::u16string ActiveLanguageName() const override { return Language; }
    bool KnowsLayoutKeys() const override { return static_cast<bool>(LayoutKeys); }
    desk::TTypedKey ActiveLayoutKey(uint32_t keyCode, bool shift) const override {
        return LayoutKeys(keyCode, shift);
    }
    std::u16string DateSeparator() const override { return Separator; }

    // The boxes in the order they were set since the last Forget.
    std::vector<desk::TBox> BoxOrder;
    void Forget() {
        Calls.clear();
        BoxOrder.clear();
    }
};

} // namespace tolvik::test
