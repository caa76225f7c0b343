// The real main window in-process, under Wine: a fake layout service, messages sent and
// posted as the system would, handled by the program's own message handling.

#include "cardreader/TextEncoding.h"
#include "desk/CheckVerdicts.h"
#include "tests/windows/FormFixture.h"
#include "windows/BoxFrame.h"
#include "windows/CobaltXEMedia.h"
#include "windows/Dpi.h"
#include "windows/ErrorBox.h"
#include "windows/SymbolFallback.h"
#include "windows/TfrmAbout.h"
#include "windows/UsReaderKeyTable.h"
#include "windows/Win32KeyboardLayout.h"

#include <algorithm>
#include <commctrl.h>

namespace tolvik::windows::test {
namespace {

using desk::TBox;

TEST_F(FormFixture, TheWindowOpensWithTheFocusInTheFirstBoxAndTheEnglishIndicator) {
    EXPECT_EQ(GetFocus(), Form->EdtDRIVING_NO());
    EXPECT_EQ(WindowText(Form->Label4()), u"KBD: ENGLISH");
    EXPECT_EQ(WindowText(Form->Handle()), TForm2::Caption);
    RECT client;
    GetClientRect(Form->Handle(), &client);
    EXPECT_EQ(client.right, Scale(TForm2::ClientWidth, Form->Dpi()));
    EXPECT_EQ(client.bottom, Scale(TForm2::ClientHeight, Form->Dpi()));
}

TEST_F(FormFixture, ASwipeFillsTheEightBoxesAndEmptiesTheBuffer) {
    Swipe(GoodSwipe);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_TRUE(Form->Capture().RawTextFromCard().empty());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(FormFixture, APercentEmptiesTheBoxesAndTheTypedTextShowsInTheFocusedBox) {
    Swipe(GoodSwipe);
    Type(u"%AB");
    std::vector<std::u16string> expected(desk::BoxCount);
    expected[0] = u"%AB";
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"%AB");
}

TEST_F(FormFixture, TypingWithAButtonFocusedIsNotCaptured) {
    SetFocus(Form->Button3());
    Type(u"%12");
    EXPECT_TRUE(Form->Capture().RawTextFromCard().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>(desk::BoxCount));
}

// Counts the focus messages a control receives straight, with both parameters zero.
LRESULT CALLBACK CountFocusMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR log) {
    if ((message == WM_KILLFOCUS || message == WM_SETFOCUS) && wParam == 0 && lParam == 0) {
        reinterpret_cast<std::vector<UINT>*>(log)->push_back(message);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

struct LayoutCase {
    const char16_t* LayoutId;
    const char16_t* Indicator;
    bool Warns;
    bool Accepts;
};

class LayoutChanges : public FormFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutChanges, SetTheIndicatorTheWarningAndTheGate) {
    const LayoutCase& c = GetParam();
    std::vector<UINT> focusMessages;
    HWND box = Form->EdtDRIVING_NO();
    SetWindowSubclass(box, CountFocusMessages, 1, reinterpret_cast<DWORD_PTR>(&focusMessages));
    ChangeLayout(c.LayoutId);
    RemoveWindowSubclass(box, CountFocusMessages, 1);

    EXPECT_EQ(focusMessages, (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    EXPECT_EQ(WindowText(Form->Label4()), c.Indicator);
    EXPECT_EQ(Form->LayoutWarning() != nullptr, c.Warns);
    Type(u"%AB");
    EXPECT_EQ(WindowText(box), c.Accepts ? u"%AB" : u"");
    EXPECT_EQ(Form->Capture().RawTextFromCard(), c.Accepts ? u"%AB" : u"");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutChanges,
    ::testing::Values(LayoutCase{u"0000041E", u"KBD: THAI", true, false},
                      LayoutCase{u"00000407", u"KBD: GERMAN", false, false},
                      LayoutCase{u"00000409", u"KBD: ENGLISH", false, true},
                      // No language name: "KBD: " alone, and typing stays blocked.
                      LayoutCase{u"00000000", u"KBD: ", false, false}));

TEST_F(FormFixture, TheThaiWarningShowsLabel4sHintBesideItWithoutTakingTheFocus) {
    ChangeLayout(u"0000041E");
    HWND warning = Form->LayoutWarning();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(IsWindowVisible(warning));
    EXPECT_EQ(GetFocus(), Form->EdtDRIVING_NO());
    EXPECT_EQ(GetForegroundWindow(), Form->Handle());
    // Placed at the window's outer edges plus the label's position in the client area.
    RECT frame;
    GetWindowRect(Form->Handle(), &frame);
    const RECT label = ClientRectOf(Form->Label4());
    RECT hint;
    GetWindowRect(warning, &hint);
    EXPECT_EQ(hint.left, frame.left + label.left);
    EXPECT_EQ(hint.top, frame.top + label.top);
    // Two lines of text, as wide as the longer one needs and no wider than 255 pixels.
    EXPECT_GT(hint.bottom - hint.top, 2 * 10);
    EXPECT_LE(hint.right - hint.left, Scale(255, Form->Dpi()) + 8);
    // Its timer ends it.
    SendMessageW(warning, WM_TIMER, 1, 0);
    EXPECT_FALSE(IsWindow(warning));
    EXPECT_EQ(Form->LayoutWarning(), nullptr);
}

TEST_F(FormFixture, AnImpossibleBirthDateShowsTheErrorBoxAndTheNextSwipeIsRead) {
    Swipe(ImpossibleBirthDateSwipe);
    ASSERT_EQ(Errors, std::vector<std::u16string>{u"Invalid argument to date encode"});
    EXPECT_EQ(ErrorOwners, std::vector<HWND>{Form->Handle()});
    EXPECT_TRUE(Form->Capture().RawTextFromCard().empty());
    EXPECT_EQ(GetFocus(), Form->EdtDRIVING_NO());
    Swipe(GoodSwipe);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_EQ(Errors.size(), 1u);
}

struct CheckCase {
    TDate Today;
    std::u16string_view CidVerdict;
    COLORREF CidColour;
    TBoxMark CidMark;
    std::u16string_view ExpiryVerdict;
    COLORREF ExpiryColour;
    TBoxMark ExpiryMark;
    bool ValidCid;
};

class Checks : public FormFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Checks, ShowInTheirBoxesInTheirColoursNamedAndTippedByTheirWholeText) {
    const CheckCase& c = GetParam();
    Form->SetReferenceDate(c.Today);
    Swipe(c.ValidCid ? ValidCidSwipe : GoodSwipe);
    EXPECT_EQ(Form->Check(TBox::CID)->Verdict(), c.CidVerdict);
    EXPECT_EQ(Form->CheckColour(TBox::CID), c.CidColour);
    EXPECT_EQ(TBoxFrame::Mark(Form->EdtCID()), c.CidMark);
    EXPECT_EQ(Form->Check(TBox::EXPIRE_DATE)->Verdict(), c.ExpiryVerdict);
    EXPECT_EQ(Form->CheckColour(TBox::EXPIRE_DATE), c.ExpiryColour);
    EXPECT_EQ(TBoxFrame::Mark(Form->Box(TBox::EXPIRE_DATE)), c.ExpiryMark);
    // The age informs only: the window's own text colour, no frame; its verdict is its text.
    EXPECT_EQ(Form->Check(TBox::BIRTHDATE)->Verdict(), u"อายุ 38 ปี, Age 38");
    EXPECT_EQ(WindowText(Form->CheckLabel(TBox::BIRTHDATE)), u"อายุ 38 ปี, Age 38");
    EXPECT_EQ(Form->CheckColour(TBox::BIRTHDATE), cobalt::WindowText);
    EXPECT_EQ(TBoxFrame::Mark(Form->Box(TBox::BIRTHDATE)), TBoxMark::None);

    // The label's window text, which names it for screen readers (WM_GETTEXT), and the
    // tool-tips of the check and of its box hold the check's whole text.
    const std::u16string cidText = c.ValidCid
                                       ? u"เลขประจำตัวประชาชนถูกต้อง, Identification Number checked"
                                       : u"เลขประจำตัวประชาชนไม่ถูกต้อง, Invalid Identification Number";
    wchar_t name[256] = {};
    const auto copied = SendMessageW(Form->CheckLabel(TBox::CID), WM_GETTEXT, std::size(name),
                                     reinterpret_cast<LPARAM>(name));
    EXPECT_EQ(std::u16string_view(reinterpret_cast<const char16_t*>(name),
                                  static_cast<std::size_t>(copied)),
              cidText);
    EXPECT_EQ(Form->ToolTips().Tip(Form->CheckLabel(TBox::CID)), cidText);
    EXPECT_EQ(Form->ToolTips().Tip(Form->EdtCID()), cidText);

    // The next swipe's "%" takes them all away.
    Type(u"%");
    for (TBox box : {TBox::CID, TBox::BIRTHDATE, TBox::EXPIRE_DATE}) {
        EXPECT_EQ(WindowText(Form->CheckLabel(box)), u"");
        EXPECT_EQ(Form->Check(box)->Verdict(), u"");
        EXPECT_FALSE(IsWindowVisible(Form->CheckLabel(box)));
        EXPECT_EQ(TBoxFrame::Mark(Form->Box(box)), TBoxMark::None);
        EXPECT_EQ(Form->ToolTips().Tip(Form->Box(box)), u"");
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceDates, Checks,
                         ::testing::Values(CheckCase{{2025, 6, 1},
                                                     desk::SCidInvalidVerdict,
                                                     cobalt::FailureText,
                                                     TBoxMark::Failure,
                                                     desk::SExpiryValidVerdict,
                                                     cobalt::ValidText,
                                                     TBoxMark::None,
                                                     false},
                                           CheckCase{{2025, 12, 10},
                                                     desk::SCidValidVerdict,
                                                     cobalt::ValidText,
                                                     TBoxMark::None,
                                                     desk::SExpiresThisMonthVerdict,
                                                     cobalt::Caution,
                                                     TBoxMark::Caution,
                                                     true},
                                           CheckCase{{2026, 1, 5},
                                                     desk::SCidValidVerdict,
                                                     cobalt::ValidText,
                                                     TBoxMark::None,
                                                     desk::SExpiredVerdict,
                                                     cobalt::FailureText,
                                                     TBoxMark::Failure,
                                                     true}));

// The swipe text of the sample licence with another identification number, expiry and birth
// date (YYYYMMDD).
std::u16string SwipeWith(std::u16string_view cid, std::u16string_view expiry,
                         std::u16string_view birth) {
    std::u16string swipe = u"%^DOE$JOHN$MR.^^?;600764";
    swipe += cid;
    swipe += u"=";
    swipe += expiry;
    swipe += birth;
    swipe += u"?+1100 1 12345678 10000?";
    return swipe;
}

// The width of a text in a control's font.
int TextWidthIn(HWND control, const std::u16string& text) {
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

int RightMargin(HWND edit) {
    return HIWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0));
}

// Each verdict stands inside its box at the right end, as wide as its text, and the box's text
// stops before it: for the longest verdicts, also in a wider window.
TEST_F(FormFixture, ChecksStandInsideTheirBoxesAtTheRightEndClearOfTheValue) {
    Form->SetReferenceDate(TDate{2026, 12, 16});
    for (const std::u16string& swipe :
         {SwipeWith(u"1234567890123", u"2612", u"19870515"), GoodSwipe,
          SwipeWith(u"1112034563562", u"2701", u"20051216")}) {
        Swipe(swipe);
        for (const int grow : {0, 300}) {
            RECT frame;
            GetWindowRect(Form->Handle(), &frame);
            SetWindowPos(Form->Handle(), nullptr, 0, 0,
                         OuterSize(Scale(TForm2::ClientWidth, Form->Dpi()) + grow,
                                   Scale(TForm2::ClientHeight, Form->Dpi()), WS_OVERLAPPEDWINDOW,
                                   WS_EX_CONTROLPARENT, Form->Dpi())
                             .cx,
                         frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
            Pump();
            for (TBox box : {TBox::BIRTHDATE, TBox::EXPIRE_DATE, TBox::CID}) {
                const TCheckLabel& check = *Form->Check(box);
                HWND label = check.Handle();
                HWND edit = Form->Box(box);
                const std::string what = ToUtf8(check.Verdict());
                ASSERT_FALSE(check.Verdict().empty()) << what;
                EXPECT_EQ(GetParent(label), edit) << what;
                EXPECT_TRUE(IsWindowVisible(label)) << what;
                RECT client;
                GetClientRect(edit, &client);
                RECT rect;
                GetWindowRect(label, &rect);
                MapWindowPoints(HWND_DESKTOP, edit, reinterpret_cast<POINT*>(&rect), 2);
                EXPECT_EQ(rect.right, client.right - Scale(TCheckLabel::Inset, Form->Dpi()))
                    << what;
                // Inside the frame, which stays whole.
                EXPECT_EQ(rect.top, TBoxFrame::MarkWidth) << what;
                EXPECT_EQ(rect.bottom, client.bottom - TBoxFrame::MarkWidth) << what;
                HDC dc = GetDC(label);
                const int verdictWidth = TextWidthWithFallback(
                    dc, check.Verdict(), check.TextFont(), check.SymbolFont());
                ReleaseDC(label, dc);
                EXPECT_EQ(rect.right - rect.left, verdictWidth) << what;
                // Typed text never runs under it, and the value ends before it begins.
                EXPECT_EQ(RightMargin(edit),
                          verdictWidth + 2 * Scale(TCheckLabel::Inset, Form->Dpi()))
                    << what;
                const int valueEnd = LOWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0)) +
                                     TextWidthIn(edit, WindowText(edit));
                EXPECT_LT(valueEnd, rect.left) << what;
            }
        }
    }
    // Without a check the box has its whole room again.
    Type(u"%");
    for (TBox box : {TBox::BIRTHDATE, TBox::EXPIRE_DATE, TBox::CID}) {
        EXPECT_FALSE(IsWindowVisible(Form->CheckLabel(box)));
        EXPECT_EQ(RightMargin(Form->Box(box)), Scale(4, Form->Dpi()));
    }
}

// The control's pixels as the screen shows them, and a text as the check would paint it.
std::vector<COLORREF> ScreenPixels(HWND control) {
    RECT client;
    GetClientRect(control, &client);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(control);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            pixels.push_back(GetPixel(dc, x, y));
        }
    }
    ReleaseDC(control, dc);
    return pixels;
}

std::vector<COLORREF> Painted(const TCheckLabel& check, const std::u16string& text,
                              COLORREF background) {
    RECT client;
    GetClientRect(check.Handle(), &client);
    HDC screen = GetDC(check.Handle());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    SetTextColor(dc, check.Colour());
    DrawTextWithFallback(dc, text, client, check.TextFont(), check.SymbolFont(), DT_RIGHT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            pixels.push_back(GetPixel(dc, x, y));
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(check.Handle(), screen);
    return pixels;
}

// What a sighted clerk sees is the short verdict, though the label's text is the whole one.
TEST_F(FormFixture, TheCheckLabelPaintsTheVerdictNotItsWindowText) {
    Form->SetReferenceDate(TDate{2026, 12, 16});
    Swipe(GoodSwipe);
    RedrawWindow(Form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (TBox box : {TBox::CID, TBox::EXPIRE_DATE}) {
        const TCheckLabel& check = *Form->Check(box);
        const std::u16string text = WindowText(check.Handle());
        ASSERT_NE(text, check.Verdict());
        const std::vector<COLORREF> shown = ScreenPixels(check.Handle());
        const std::vector<COLORREF> verdict =
            Painted(check, check.Verdict(), cobalt::EditBackground);
        EXPECT_EQ(shown, verdict) << ToUtf8(check.Verdict());
        EXPECT_NE(shown, Painted(check, text, cobalt::EditBackground)) << ToUtf8(text);
        // Ink in the verdict's colour, not only the box's background.
        EXPECT_NE(std::count(shown.begin(), shown.end(), cobalt::EditBackground),
                  static_cast<std::ptrdiff_t>(shown.size()));
    }
}

TEST_F(FormFixture, EachLabelComesRightBeforeItsBoxSoThatScreenReadersNameTheBox) {
    const std::u16string labels[] = {u"เลขที่ใบอนุญาต, NO",
                                     u"ชนิดใบอนุญาต, Type",
                                     u"เลขประจำตัวประชาชน , Identification Number",
                                     u"ชื่อ, Name",
                                     u"เพศ, Gender",
                                     u"วันเกิด, Date of Birth (DD/MM/YYYY)",
                                     u"วันหมดอายุ (Expire date YYMM)",
                                     u"นายทะเบียนจังหวัด, Issued"};
    for (std::size_t i = 0; i < desk::BoxCount; ++i) {
        const auto box = static_cast<TBox>(i);
        EXPECT_EQ(GetWindow(Form->Box(box), GW_HWNDPREV), Form->LabelOf(box));
        EXPECT_EQ(WindowText(Form->LabelOf(box)), labels[i]);
    }
}

TEST_F(FormFixture, TabAndShiftTabMoveTheFocusInTabOrder) {
    std::vector<HWND> expected;
    for (std::size_t i = 0; i < desk::BoxCount; ++i) {
        expected.push_back(Form->Box(static_cast<TBox>(i)));
    }
    expected.push_back(Form->Button1());
    expected.push_back(Form->Button3());
    // Copy comes last: Exit and About keep the places the form gives them in the tab order.
    expected.push_back(Form->Button2());
    ASSERT_EQ(std::vector<HWND>(Form->TabOrder().begin(), Form->TabOrder().end()), expected);
    // A licence shown: Copy is enabled and has its place in the round.
    Swipe(GoodSwipe);

    std::vector<HWND> forward;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000f0001);
        Pump();
        forward.push_back(GetFocus());
    }
    // Round the window and back to the first box.
    std::vector<HWND> round(expected.begin() + 1, expected.end());
    round.push_back(expected.front());
    EXPECT_EQ(forward, round);

    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000f0001);
    Pump();
    EXPECT_EQ(GetFocus(), Form->Button2());
    // Without a licence the disabled Copy is passed over.
    SetFocus(Form->EdtDRIVING_NO());
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    Type(u"%");
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000f0001);
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetFocus(), Form->Button3());
    // Tab is no character of a swipe.
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"%");
}

TEST_F(FormFixture, AltAOpensTheAboutDialogAndTheFocusStaysInTheBox) {
    SetFocus(Form->EdtCID());
    HWND shown = nullptr;
    Form->SetOnAboutShown([&shown](HWND dialog) {
        shown = dialog;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    PostMessageW(GetFocus(), WM_SYSCHAR, L'a', 0x20000001);
    Pump();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(IsWindow(shown)); // closed dialogs are never shown again
    EXPECT_EQ(GetFocus(), Form->EdtCID());
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

TEST_F(FormFixture, AClickOnAboutLeavesTheFocusInTheBoxThatHadIt) {
    SetFocus(Form->Box(TBox::OWNERNAME));
    int dialogs = 0;
    Form->SetOnAboutShown([&dialogs](HWND dialog) {
        ++dialogs;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(Form->Button3(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Form->Button3(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(GetFocus(), Form->Box(TBox::OWNERNAME));
    // So the next swipe is read, not taken as the button's keys.
    Swipe(GoodSwipe);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

TEST_F(FormFixture, AltXEndsTheProgram) {
    PostMessageW(GetFocus(), WM_SYSCHAR, L'x', 0x20000001);
    MSG message{};
    // Handled as the loop handles it, up to the quit the closing window posts.
    bool quit = false;
    while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        quit = message.message == WM_QUIT;
        if (!quit) {
            ProcessMessage(*Form, message);
        }
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(Form->Handle(), nullptr);
}

struct AnchorCase {
    const char* Name;
    HWND (TForm2::*Control)() const;
    int Left, Top, Right, Bottom; // how far each edge moves with the window 100 x 50 larger
};

class Anchors : public FormFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchors, KeepTheControlsDistancesToTheirEdges) {
    const AnchorCase& c = GetParam();
    HWND control = ((*Form).*(c.Control))();
    const RECT before = ClientRectOf(control);
    RECT frame;
    GetWindowRect(Form->Handle(), &frame);
    SetWindowPos(Form->Handle(), nullptr, 0, 0, frame.right - frame.left + 100,
                 frame.bottom - frame.top + 50, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const RECT after = ClientRectOf(control);
    EXPECT_EQ(after.left - before.left, c.Left) << c.Name;
    EXPECT_EQ(after.top - before.top, c.Top) << c.Name;
    EXPECT_EQ(after.right - before.right, c.Right) << c.Name;
    EXPECT_EQ(after.bottom - before.bottom, c.Bottom) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Anchors,
    ::testing::Values(AnchorCase{"EdtDRIVING_NO", &TForm2::EdtDRIVING_NO, 0, 0, 100, 0},
                      AnchorCase{"EdtCID", &TForm2::EdtCID, 0, 0, 100, 0},
                      AnchorCase{"Button1", &TForm2::Button1, 100, 50, 100, 50},
                      AnchorCase{"Button3", &TForm2::Button3, 0, 50, 0, 50},
                      AnchorCase{"Button2", &TForm2::Button2, 0, 50, 0, 50},
                      AnchorCase{"Label4", &TForm2::Label4, 100, 0, 100, 0},
                      AnchorCase{"StatusBar1", &TForm2::StatusBar1, 0, 50, 100, 50}));

TEST_F(FormFixture, AtTheDesignResolutionTheControlsSitWhereTheFormPutsThem) {
    if (Form->Dpi() != DesignDpi) {
        GTEST_SKIP() << "the screen is at " << Form->Dpi() << " dpi";
    }
    const RECT box = ClientRectOf(Form->EdtDRIVING_NO());
    EXPECT_EQ(box.left, 23);
    EXPECT_EQ(box.top, 68);
    EXPECT_EQ(box.right - box.left, 695);
    EXPECT_EQ(box.bottom - box.top, 29);
    const RECT exit = ClientRectOf(Form->Button1());
    EXPECT_EQ(exit.left, 618);
    EXPECT_EQ(exit.top, 572);
    const RECT about = ClientRectOf(Form->Button3());
    EXPECT_EQ(about.left, 23);
    EXPECT_EQ(about.right - about.left, 75);
    // Label4 keeps its right edge at 704.
    EXPECT_EQ(ClientRectOf(Form->Label4()).right, 704);
    RECT client;
    GetClientRect(Form->Handle(), &client);
    EXPECT_EQ(ClientRectOf(Form->StatusBar1()).bottom, client.bottom);
}

int FontHeight(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    return font.lfHeight;
}

TEST_F(FormFixture, AMoveTo144DpiScalesTheControlsAndFonts) {
    RECT frame;
    GetWindowRect(Form->Handle(), &frame);
    const SIZE outer = OuterSize(Scale(TForm2::ClientWidth, 144), Scale(TForm2::ClientHeight, 144),
                                 WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, 144);
    RECT suggested{frame.left, frame.top, frame.left + outer.cx, frame.top + outer.cy};
    SendMessageW(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(Form->Dpi(), 144);
    RECT client;
    GetClientRect(Form->Handle(), &client);
    const SIZE grown{client.right - Scale(TForm2::ClientWidth, 144),
                     client.bottom - Scale(TForm2::ClientHeight, 144)};
    const RECT box = ClientRectOf(Form->EdtDRIVING_NO());
    EXPECT_EQ(box.left, Scale(23, 144));
    EXPECT_EQ(box.top, Scale(68, 144));
    EXPECT_EQ(box.right, Scale(23 + 695, 144) + grown.cx);
    EXPECT_EQ(box.bottom - box.top, Scale(29, 144));
    EXPECT_EQ(ClientRectOf(Form->Button1()).top, Scale(572, 144) + grown.cy);
    // Character heights: 21 pixels for the boxes, 24 for the labels, at 96 dpi.
    EXPECT_EQ(FontHeight(Form->EdtDRIVING_NO()), -Scale(21, 144));
    EXPECT_EQ(FontHeight(Form->LabelOf(TBox::CID)), -Scale(24, 144));
    EXPECT_EQ(FontHeight(Form->Label4()), -Scale(21, 144));
}

TEST_F(FormFixture, TheStatusBarHoldsTheNote) {
    wchar_t text[256] = {};
    SendMessageW(Form->StatusBar1(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(View(text),
              u"Tolvik Thai Driving License Reader 1.0.0.0 \u2014 free software, GNU GPL v3+");
}

TEST_F(FormFixture, AnyLayoutReadsTheReadersKeysUnderThaiAndKeepsThaiOutOfTheBox) {
    ASSERT_TRUE(Form->EnableAnyLayout(UsReaderKeyTable()));
    ChangeLayout(u"0000041E");
    for (const TRawKey& key : ReaderKeysOf(GoodSwipe + u"\r")) {
        Form->ReaderKey(key);
    }
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"");
}

TEST_F(FormFixture, AnyLayoutTypesTheReadersCharacterWhileEnglishAndDropsTheLayoutsOwnKey) {
    ASSERT_TRUE(Form->EnableAnyLayout(UsReaderKeyTable()));
    // "5" is make code 6: read from Raw Input first, then its own key-down comes.
    Form->ReaderKey({6, true, false});
    PostMessageW(GetFocus(), WM_KEYDOWN, '5', 0x00060001);
    Pump();
    Form->ReaderKey({6, false, false});
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()), u"5");
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"5");
    // A key-down that Raw Input did not take goes its way.
    PostMessageW(GetFocus(), WM_KEYDOWN, '7', 0x00080001);
    Pump();
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()), u"57");
}

TEST_F(FormFixture, AnyLayoutClearsShiftWhenTheWindowIsDeactivated) {
    ASSERT_TRUE(Form->EnableAnyLayout(UsReaderKeyTable()));
    Form->ReaderKey({42, true, false});
    SendMessageW(Form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    Form->ReaderKey({6, true, false});
    Form->ReaderKey({6, false, false});
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"5");
    EXPECT_EQ(GetFocus(), Form->EdtDRIVING_NO());
}

// A swipe without track 1 takes the licence shown off: the boxes are emptied but for what it
// typed into the focused one, Copy goes, the status bar says so until the next swipe begins.
TEST_F(FormFixture, ASwipeNotReadTakesTheLicenseOffAndSaysSo) {
    Swipe(GoodSwipe);
    ASSERT_TRUE(IsWindowEnabled(Form->Button2()));
    SetFocus(Form->EdtCID());
    const std::u16string noTrack1 = GoodSwipe.substr(GoodSwipe.find(u';'));
    Swipe(noTrack1);
    std::vector<std::u16string> expected(desk::BoxCount);
    expected[static_cast<std::size_t>(TBox::CID)] = noTrack1;
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_FALSE(IsWindowEnabled(Form->Button2()));
    EXPECT_EQ(Form->CheckColour(TBox::CID), cobalt::WindowText);
    EXPECT_EQ(Form->StatusBarText(), desk::TSwipeCapture::IncompleteNote);
    Type(u"%");
    EXPECT_EQ(Form->StatusBarText(), Form->StatusNote());
    Swipe(GoodSwipe.substr(1));
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

// A line longer than any card: the box stops growing, the status bar says so at once.
TEST_F(FormFixture, ALineLongerThanAnyCardIsNotCollected) {
    const std::u16string runaway =
        u"%" + std::u16string(desk::TSwipeCapture::MaxSwipeLength + 20, u'7');
    for (char16_t c : runaway) {
        PostMessageW(GetFocus(), WM_CHAR, c, 1);
    }
    Pump();
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()).size(), desk::TSwipeCapture::MaxSwipeLength);
    EXPECT_EQ(Form->StatusBarText(), desk::TSwipeCapture::TooLongNote);
    Swipe(GoodSwipe);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

// The real error box: a "%" typed at it is the next card's first key; it closes the box and
// the card goes on in the window. (The Enter typed after it would close a box that missed it.)
TEST_F(FormFixture, APercentAtTheErrorBoxClosesItAndStartsTheNextCard) {
    Form->SetErrorBox([](HWND owner, const std::u16string& text) {
        // Typed once the box is up and has the keyboard, as the next card would be.
        SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            HWND focus = GetFocus();
            PostMessageW(focus, WM_CHAR, u'%', 1);
            PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC0000001);
        });
        ShowErrorBox(owner, text);
    });
    Swipe(ImpossibleBirthDateSwipe);
    EXPECT_EQ(GetFocus(), Form->EdtDRIVING_NO());
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"%");
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()), u"%");
    Swipe(GoodSwipe.substr(1));
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

// The next card's first key, for the error box's timer, which takes no data of its own.
char16_t NextCardsFirstKey = 0;

struct NextCardCase {
    const char* Name;
    std::u16string Next; // the card typed at the error box, without its Enter
    bool Decoded;
};

class NextCardAtTheErrorBox : public FormFixture,
                              public ::testing::WithParamInterface<NextCardCase> {};

// A card shown, an impossible card, and the next card typed at the real error box: its first
// key closes the box, whichever track it starts, and the card is read whole in the window:
// shown, or told not read as any swipe not read, nothing of the impossible card left. (The
// Enter typed after the first key would close a box that missed it.)
TEST_P(NextCardAtTheErrorBox, ClosesItWithItsFirstKeyAndIsReadWhole) {
    const NextCardCase& c = GetParam();
    Swipe(GoodSwipe);
    ASSERT_EQ(BoxTexts(), GoodSwipeBoxes);
    NextCardsFirstKey = c.Next.front();
    Form->SetErrorBox([](HWND owner, const std::u16string& text) {
        // Typed once the box is up and has the keyboard, as the next card would be.
        SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            HWND focus = GetFocus();
            PostMessageW(focus, WM_CHAR, NextCardsFirstKey, 1);
            PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC0000001);
        });
        ShowErrorBox(owner, text);
    });
    Swipe(ImpossibleBirthDateSwipe);
    EXPECT_EQ(GetFocus(), Form->EdtDRIVING_NO());
    EXPECT_EQ(Form->Capture().RawTextFromCard(), c.Next.substr(0, 1));
    Swipe(c.Next.substr(1));
    if (c.Decoded) {
        EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
        EXPECT_EQ(Form->StatusBarText(), Form->StatusNote());
        return;
    }
    std::vector<std::u16string> expected(desk::BoxCount);
    expected[static_cast<std::size_t>(TBox::DRIVING_NO)] = c.Next;
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_FALSE(IsWindowEnabled(Form->Button2()));
    EXPECT_EQ(Form->StatusBarText(), desk::TSwipeCapture::IncompleteNote);
}

INSTANTIATE_TEST_SUITE_P(
    FirstKeys, NextCardAtTheErrorBox,
    ::testing::Values(NextCardCase{"Track1", GoodSwipe, true},
                      NextCardCase{"StraySemicolonBeforeAWholeCard", u";" + GoodSwipe, true},
                      NextCardCase{"NoTrack1",
                                   u";6007640987654321098=270319921130?+2100 2 87654321 10000?",
                                   false},
                      NextCardCase{"Track3Alone", u"+2100 2 87654321 10000?", false}),
    [](const ::testing::TestParamInfo<NextCardCase>& info) { return info.param.Name; });

// An English layout whose "'" is a dead key (US International) keeps its indicator; its typed
// characters are not taken, the reader's keys are read from Raw Input instead.
TEST_F(FormFixture, AnEnglishLayoutNotTypingAsUsIsReadByKeyCode) {
    const desk::TReaderKeyTable& us = UsReaderKeyTable();
    Layout.Keys = [&us](uint32_t code, bool shift) {
        return code == 40 ? desk::TTypedKey{0, true}
                          : desk::TTypedKey{us.Characters[code][shift ? 1 : 0], false};
    };
    ASSERT_TRUE(Form->SetUsLayout(us));
    EXPECT_EQ(WindowText(Form->Label4()), u"KBD: ENGLISH");
    EXPECT_TRUE(Form->ReadsKeyCodes());
    EXPECT_FALSE(Form->AnyLayout());
    Type(u"%abc");
    EXPECT_EQ(WindowText(Form->EdtDRIVING_NO()), u"");
    for (const TRawKey& key : ReaderKeysOf(u"%^O'NEIL$ANN$MS.^^?" + GoodSwipe.substr(17) + u"\r")) {
        Form->ReaderKey(key);
    }
    EXPECT_EQ(WindowText(Form->Box(TBox::OWNERNAME)), u"MS. ANN O'NEIL");
    // Back to a layout that types as US: typed characters are taken again.
    Layout.Keys = nullptr;
    ChangeLayout(u"00000409");
    EXPECT_FALSE(Form->ReadsKeyCodes());
    Swipe(GoodSwipe);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

// The system's own tables: the US layout, which Wine gives here, types as the US layout.
TEST(Win32KeyboardLayout, TheUsLayoutTypesAsUs) {
    const TWin32KeyboardLayout layout;
    ASSERT_TRUE(layout.KnowsKeys());
    EXPECT_EQ(layout.ActiveLayoutKey(40, false).Character, U'\'');
    EXPECT_EQ(layout.ActiveLayoutKey(3, true).Character, U'@');
    EXPECT_FALSE(layout.ActiveLayoutKey(40, false).Dead);
    EXPECT_TRUE(desk::TypesAsUs(UsReaderKeyTable(), [&layout](uint32_t code, bool shift) {
        return layout.ActiveLayoutKey(code, shift);
    }));
}

} // namespace
} // namespace tolvik::windows::test
