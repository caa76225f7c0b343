// Copy in the real main window, in-process under Wine: the licence shown goes to the
// clipboard as text, HTML and JSON, read back here from the clipboard itself.

#include "desk/LicenseCopy.h"
#include "tests/windows/FormFixture.h"
#include "windows/Dpi.h"
#include "windows/LicenseClipboard.h"

#include <cstring>

namespace tolvik::windows::test {
namespace {

using desk::TBox;

const std::u16string GoodSwipeRow = u"12345678\tผู้ขับรถส่วนบุคคลชนิดที่ 1\t1234567890123\tMR. JOHN DOE\t"
                                    u"ชาย\t15/05/1987\t2512\tชัยนาท";
// tolvik-decode --checks --today 2026-12-16 of the sample swipe.
const std::string GoodSwipeJson =
    "{\"birthdate\":\"1987-05-15\",\"checks\":{\"age\":39,\"cid\":\"invalid\",\"expiry\":"
    "\"expired\"},\"cid\":\"1234567890123\",\"country\":\"ประเทศไทย Kingdom of Thailand\","
    "\"driving_no\":\"12345678\",\"driving_type\":\"ผู้ขับรถส่วนบุคคลชนิดที่ 1\","
    "\"expire_date\":\"2512\",\"issue_by\":\"ชัยนาท\",\"ownername\":\"MR. JOHN DOE\","
    "\"sex\":\"ชาย\",\"status\":\"ok\"}";
const std::u16string CopiedNote = u"คัดลอกแล้ว, Copied: MR. JOHN DOE 12345678";
const std::u16string OtherProgramsText = u"another program's text";

// The bytes of a clipboard format, the whole block; nullopt when the clipboard holds none.
std::optional<std::string> ClipboardBytes(UINT format) {
    if (!OpenClipboard(nullptr)) {
        ADD_FAILURE() << "the clipboard cannot be opened";
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        const auto* begin = static_cast<const char*>(GlobalLock(data));
        bytes.emplace(begin, GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

std::u16string ClipboardText() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) {
        ADD_FAILURE() << "the clipboard cannot be opened";
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = View(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Another program's text on the clipboard, and only that.
void SetClipboardText(const std::u16string& text) {
    HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    DestroyWindow(other);
}

UINT Registered(const wchar_t* name) {
    return RegisterClipboardFormatW(name);
}

enum class TCopyBy { Shortcut, Button, AltC };

class CopyFixture : public FormFixture {
protected:
    // Ctrl+Shift+C as the keyboard delivers it to the focused control.
    void CtrlShiftC() {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(GetFocus(), WM_KEYDOWN, 'C', 0x002e0001);
        Pump();
        keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
        SetKeyboardState(keys);
    }
    void Copy(TCopyBy by) {
        switch (by) {
        case TCopyBy::Shortcut:
            CtrlShiftC();
            break;
        case TCopyBy::Button:
            SendMessageW(Form->Button2(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            SendMessageW(Form->Button2(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            Pump();
            break;
        case TCopyBy::AltC:
            PostMessageW(GetFocus(), WM_SYSCHAR, L'c', 0x202e0001);
            Pump();
            break;
        }
    }
};

TEST_F(CopyFixture, CopySitsBetweenAboutAndExitOnTheirRowDisabledUntilALicenseIsShown) {
    EXPECT_EQ(WindowText(Form->Button2()), u"&Copy");
    const RECT design = Form->DesignGeometry(Form->Button2());
    EXPECT_EQ(design.left, 110);
    EXPECT_EQ(design.top, 572);
    EXPECT_EQ(design.right - design.left, 100);
    EXPECT_EQ(design.bottom - design.top, 30);
    const RECT copy = ClientRectOf(Form->Button2());
    EXPECT_GT(copy.left, ClientRectOf(Form->Button3()).right);
    EXPECT_LT(copy.right, ClientRectOf(Form->Button1()).left);
    EXPECT_EQ(copy.top, ClientRectOf(Form->Button3()).top);
    EXPECT_FALSE(IsWindowEnabled(Form->Button2()));
    Swipe(GoodSwipe);
    EXPECT_TRUE(IsWindowEnabled(Form->Button2()));
    Type(u"%");
    EXPECT_FALSE(IsWindowEnabled(Form->Button2()));
}

class CopyWays : public CopyFixture, public ::testing::WithParamInterface<TCopyBy> {};

TEST_P(CopyWays, PutTheRowTheTableAndTheJsonOnTheClipboardAndLeaveTheFocusInTheBox) {
    Form->SetReferenceDate(TDate{2026, 12, 16});
    Swipe(GoodSwipe);
    SetClipboardText(OtherProgramsText);
    SetFocus(Form->Box(TBox::SEX));
    Copy(GetParam());

    EXPECT_EQ(ClipboardText(), GoodSwipeRow);
    const std::optional<std::string> html = ClipboardBytes(Registered(HtmlClipboardFormat));
    ASSERT_TRUE(html.has_value());
    // Ended by a NUL, as HTML on the clipboard is.
    ASSERT_EQ(html->back(), '\0');
    EXPECT_EQ(html->rfind("Version:0.9\r\n", 0), 0u);
    EXPECT_NE(html->find("sdnum=\"1033;0;@\">1234567890123</td>"), std::string::npos);
    // The header's offsets point into the bytes themselves.
    const std::size_t at = html->find("StartFragment:") + std::strlen("StartFragment:");
    EXPECT_EQ(html->substr(std::stoul(html->substr(at, 10)), 7), "<table>");
    // The JSON text alone, no NUL after it.
    EXPECT_EQ(ClipboardBytes(Registered(JsonClipboardFormat)), GoodSwipeJson);

    // Nothing typed, nothing captured, the focus where it was.
    EXPECT_EQ(GetFocus(), Form->Box(TBox::SEX));
    EXPECT_EQ(WindowText(Form->Box(TBox::SEX)), u"ชาย");
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"");
    // The status bar says what was copied until its time is up, then its note again.
    EXPECT_EQ(Form->StatusBarText(), CopiedNote);
    SendMessageW(Form->Handle(), WM_TIMER, TForm2::CopiedNoteTimer, 0);
    EXPECT_EQ(Form->StatusBarText(), Form->StatusNote());
    // And the next swipe is read.
    Swipe(ValidCidSwipe);
    EXPECT_EQ(WindowText(Form->EdtCID()), u"1234567890121");
}

INSTANTIATE_TEST_SUITE_P(Ways, CopyWays,
                         ::testing::Values(TCopyBy::Shortcut, TCopyBy::Button, TCopyBy::AltC));

// With no licence shown nothing is copied and the clipboard keeps what it held: before the
// first swipe, after a "%" cleared the boxes, after a swipe that did not decode.
TEST_F(CopyFixture, NothingIsCopiedWhileNoLicenseIsShown) {
    const auto clipboardKept = [this](const char* when, std::u16string_view note = {}) {
        SetClipboardText(OtherProgramsText);
        CtrlShiftC();
        Copy(TCopyBy::AltC);
        EXPECT_FALSE(IsWindowEnabled(Form->Button2())) << when;
        EXPECT_EQ(ClipboardText(), OtherProgramsText) << when;
        EXPECT_EQ(ClipboardBytes(Registered(JsonClipboardFormat)), std::nullopt) << when;
        EXPECT_EQ(Form->StatusBarText(), note.empty() ? Form->StatusNote() : note) << when;
    };
    clipboardKept("before the first swipe");
    Swipe(GoodSwipe);
    EXPECT_TRUE(IsWindowEnabled(Form->Button2()));
    Type(u"%");
    clipboardKept("after a percent sign");
    Type(u"abc\r");
    clipboardKept("after a swipe that did not decode", desk::TSwipeCapture::IncompleteNote);
    Swipe(ImpossibleBirthDateSwipe);
    ASSERT_EQ(Errors.size(), 1u);
    clipboardKept("after an impossible birth date");
}

// --copy-on-read: each decoded licence is on the clipboard at once, without a key.
TEST_F(CopyFixture, CopyOnReadCopiesEachDecodedLicense) {
    Form->SetCopyOnRead(true);
    SetClipboardText(u"before");
    Swipe(GoodSwipe);
    EXPECT_EQ(ClipboardText(), GoodSwipeRow);
    EXPECT_EQ(Form->StatusBarText(), CopiedNote);
    SetClipboardText(u"kept");
    Type(u"%abc\r");
    EXPECT_EQ(ClipboardText(), u"kept");
}

} // namespace
} // namespace tolvik::windows::test
