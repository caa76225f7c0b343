#pragma once

#include "windows/KeyboardLayoutService.h"
#include "windows/MessageLoop.h"
#include "windows/TForm2.h"
#include "windows/UsReaderKeyTable.h"
#include "windows/WideText.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvik::windows::test {

// The sample swipe, without its Enter; one with a valid identification number; one whose
// birth date (30 February 1987) cannot be.
inline const std::u16string GoodSwipe =
    u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?";
inline const std::u16string ValidCidSwipe =
    u"%^DOE$JOHN$MR.^^?;6007641234567890121=251219870515?+1100 1 12345678 10000?";
inline const std::u16string ImpossibleBirthDateSwipe =
    u"%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?";
// What GoodSwipe shows, top to bottom, with "/" as the date separator.
inline const std::vector<std::u16string> GoodSwipeBoxes = {
    u"12345678", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1", u"1234567890123", u"MR. JOHN DOE",
    u"ชาย",      u"15/05/1987",         u"2512",          u"ชัยนาท"};

// The keys of a text as a card reader presses them, from device: Left Shift around the
// shifted ones.
inline std::vector<TRawKey> ReaderKeysOf(const std::u16string& text, HANDLE device = nullptr) {
    const desk::TReaderKeyTable& us = UsReaderKeyTable();
    std::vector<TRawKey> keys;
    for (char16_t c : text) {
        for (uint32_t code = 0; code < desk::EvdevKeyCount; ++code) {
            const bool plain = us.Characters[code][0] == c;
            if (plain || us.Characters[code][1] == c) {
                if (!plain) {
                    keys.push_back({42, true, false, device});
                }
                keys.push_back({code, true, false, device});
                keys.push_back({code, false, false, device});
                if (!plain) {
                    keys.push_back({42, false, false, device});
                }
                break;
            }
        }
    }
    return keys;
}

// A layout service whose active layout the test sets.
class TFakeKeyboardLayout : public TKeyboardLayoutService {
public:
    std::u16string Active = u"00000409";
    // What the active layout's keys type; unset, nothing is known of them.
    std::function<desk::TTypedKey(uint32_t scanCode, bool shift)> Keys;
    bool KnowsKeys() const override { return bool(Keys); }
    desk::TTypedKey ActiveLayoutKey(uint32_t scanCode, bool shift) const override {
        return Keys ? Keys(scanCode, shift) : desk::TTypedKey{};
    }
    std::u16string ActiveLayoutId() const override { return Active; }
    std::u16string EnglishLanguageName(std::u16string_view layoutId) const override {
        static const std::map<std::u16string, std::u16string, std::less<>> names = {
            {u"00000409", u"English"}, {u"0000041E", u"Thai"}, {u"00000407", u"German"}};
        const auto name = names.find(layoutId);
        return name == names.end() ? std::u16string() : name->second;
    }
};

// The real window with a fake layout service and an error box that only records, shown and
// with the focus in its first box; messages go through the program's own message handling.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TForm2>(Layout, u"/");
        Form->SetErrorBox([this](HWND owner, const std::u16string& text) {
            ErrorOwners.push_back(owner);
            Errors.push_back(text);
        });
        Form->Show();
        Pump();
    }
    void TearDown() override {
        Form.reset();
        // The window's WM_QUIT, if any, stays out of the next test.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    void Pump() { ProcessPendingMessages(*Form); }

    // Characters as the keyboard's translation delivers them: WM_CHAR to the focused control.
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
            Pump();
        }
    }
    void Swipe(const std::u16string& text) { Type(text + u"\r"); }

    void ChangeLayout(const std::u16string& layoutId) {
        Layout.Active = layoutId;
        SendMessageW(Form->Handle(), WM_INPUTLANGCHANGE, 0, 0);
        Pump();
    }

    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        for (std::size_t i = 0; i < desk::BoxCount; ++i) {
            texts.push_back(WindowText(Form->Box(static_cast<desk::TBox>(i))));
        }
        return texts;
    }

    // A control's rectangle in the window's client coordinates.
    RECT ClientRectOf(HWND control) const {
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(HWND_DESKTOP, Form->Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    TFakeKeyboardLayout Layout;
    std::unique_ptr<TForm2> Form;
    std::vector<std::u16string> Errors;
    std::vector<HWND> ErrorOwners;
};

} // namespace tolvik::windows::test
