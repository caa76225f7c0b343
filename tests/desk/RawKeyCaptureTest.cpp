// Which keys of the keyboard a window's capture takes by key code, as both windows ask.

#include "desk/RawKeyCapture.h"

#include "tests/desk/UsKeys.h"

#include <gtest/gtest.h>

using namespace tolvik;

namespace {

constexpr uint32_t KeyA = 30, KeyPercent = 6, Escape = 1, F1 = 59, LeftCtrl = 29;

TEST(CaptureTakesKey, ReaderKeysAndShiftWithoutShortcutsInABox) {
    const desk::TReaderKeyTable table = test::UsKeyTable();
    const desk::TReaderKeys keys(table);
    const struct {
        uint32_t Code;
        bool Shortcut;
        bool BoxFocused;
        bool Taken;
    } cases[] = {
        {KeyA, false, true, true},
        {KeyPercent, false, true, true},
        {test::Enter, false, true, true},
        {test::LeftShift, false, true, true},
        {test::RightShift, false, true, true},
        // Control, Alt or Super held: a shortcut or an accelerator.
        {KeyA, true, true, false},
        {test::LeftShift, true, true, false},
        // The focus on a button, or outside the window's boxes.
        {KeyA, false, false, false},
        {test::LeftShift, false, false, false},
        // Keys a reader never presses.
        {Escape, false, true, false},
        {test::Tab, false, true, false},
        {F1, false, true, false},
        {LeftCtrl, false, true, false},
        {desk::EvdevKeyCount, false, true, false},
        {0xFFFFFFFFu, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desk::CaptureTakesKey(keys, c.Code, c.Shortcut, c.BoxFocused), c.Taken)
            << "code " << c.Code << " shortcut " << c.Shortcut << " box " << c.BoxFocused;
    }
}

} // namespace
