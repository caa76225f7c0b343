// The About dialog in-process, under Wine.

#include "windows/Dpi.h"
#include "windows/TfrmAbout.h"
#include "windows/ThaiFace.h"
#include "windows/WideText.h"

#include <gtest/gtest.h>

namespace tolvik::windows::test {
namespace {

// Reads the control's screen rectangle, then maps its two corners (the RECT read as two POINTs)
// into the parent's client coordinates, so a position compares directly with the form's design
// offsets scaled to the dialog's DPI.
RECT ClientRectOf(HWND control, HWND parent) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Sizes are the design values passed through Scale at the DPI of the dialog's own window, so the
// test holds at any display scale.
TEST(TfrmAbout, HasTheFormsCaptionSizeAndControls) {
    TfrmAbout dialog(nullptr, ThaiTextFace());
    const int dpi = DpiOf(dialog.Handle());
    EXPECT_EQ(WindowText(dialog.Handle()), u"เกี่ยวกับ...");
    RECT client;
    GetClientRect(dialog.Handle(), &client);
    EXPECT_EQ(client.right, Scale(418, dpi));
    EXPECT_EQ(client.bottom, Scale(408, dpi));
    // A fixed dialog border: no sizing.
    EXPECT_EQ(GetWindowLongW(dialog.Handle(), GWL_STYLE) & WS_THICKFRAME, 0);

    const RECT image = ClientRectOf(dialog.Image1(), dialog.Handle());
    EXPECT_EQ(image.left, Scale(8, dpi));
    EXPECT_EQ(image.top, Scale(19, dpi));
    EXPECT_EQ(image.right - image.left, Scale(24, dpi));
    // A nonzero STM_GETICON result means the static control holds an icon; a zero handle fails
    // this.
    EXPECT_NE(SendMessageW(dialog.Image1(), STM_GETICON, 0, 0), 0) << "the program's icon";

    const std::u16string text = WindowText(dialog.Label1());
    // rfind with start position 0 can only match at the front, so this is a prefix check: the
    // label must begin with these three lines, and any text after them is not checked.
    EXPECT_EQ(text.rfind(u"Tolvik Thai Driving License Reader Version Alpha.\r\n"
                         u"โปรแกรมอ่านข้อมูลจากใบอนุญาตขับรถ (ประเทไทย)\r\n"
                         u"2017-09-29\r\n",
                         0),
              0u);
    const RECT button = ClientRectOf(dialog.Button1(), dialog.Handle());
    EXPECT_EQ(WindowText(dialog.Button1()), u"&OK");
    EXPECT_EQ(button.left, Scale(116, dpi));
    EXPECT_EQ(button.top, Scale(359, dpi));
    EXPECT_EQ(button.right - button.left, Scale(160, dpi));
    EXPECT_EQ(button.bottom - button.top, Scale(30, dpi));
}

// Without Alt, "O" is no accelerator and Space no press: a card swiped at the dialog leaves
// it open (here Escape then closes it, with its own result).
TEST(TfrmAbout, KeysWithoutAltDoNotPressOk) {
    // A visible top-level STATIC window stands in as the main window that ShowModal is given.
    HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                900, 800, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    TfrmAbout dialog(nullptr, ThaiTextFace());
    // The callback runs once the dialog is shown. The messages it posts are handled by the modal
    // loop afterwards, in posting order. In each lParam the repeat count is 1 and bits 16 to 23
    // hold the scan code (0x39 for Space, 0x01 for Escape); 0xC0 in the top byte marks the key-up
    // transition.
    const int result = dialog.ShowModal(main, [](HWND shown) {
        HWND button = GetFocus();
        PostMessageW(button, WM_CHAR, u'O', 1);
        PostMessageW(button, WM_CHAR, u'o', 1);
        PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
        PostMessageW(button, WM_KEYUP, VK_SPACE, 0xC0390001);
        PostMessageW(shown, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    });
    // IDCANCEL comes only from the final Escape; had 'O', 'o' or Space pressed OK, the result
    // would be ModalResultOk.
    EXPECT_EQ(result, IDCANCEL);
    DestroyWindow(main);
}

TEST(TfrmAbout, OkClosesItWithResultOneAndCentresItOverTheMainWindow) {
    HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                900, 800, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    TfrmAbout dialog(nullptr, ThaiTextFace());
    RECT placed{};
    // The rectangle is captured inside the callback, while the dialog is still on screen, before
    // IDOK is posted to close it.
    const int result = dialog.ShowModal(main, [&placed](HWND shown) {
        GetWindowRect(shown, &placed);
        PostMessageW(shown, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, TfrmAbout::ModalResultOk);
    RECT over;
    GetWindowRect(main, &over);
    // The tolerance of 1 allows for integer halving; an odd width puts the two centres half a
    // pixel apart, which rounds to one.
    EXPECT_NEAR((placed.left + placed.right) / 2, (over.left + over.right) / 2, 1);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (over.top + over.bottom) / 2, 1);
    // The owner must be enabled again once the modal loop has returned.
    EXPECT_TRUE(IsWindowEnabled(main));
    DestroyWindow(main);
}

} // namespace
} // namespace tolvik::windows::test
