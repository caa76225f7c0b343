// --type in the window: a licence read while another program is in front is typed into it
// through the real typer on a scripted system, and the status bar says how it went; keys a
// --type sent (which under Wine come from the reader's keyboard) are neither read as a swipe
// nor kept from the program in front.

#include "desk/KeyTyper.h"
#include "desk/TypeOptions.h"
#include "desk/TypeTemplate.h"
#include "tests/windows/FakeTypingSystem.h"
#include "tests/windows/ReaderFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvik::windows::test {
namespace {

// The raw events of keys a --type sent, as Wine 8 gives them: from its one keyboard (the
// reader here), marked; a character's virtual key 0 and its unit as the make code.
std::vector<TRawKey> TypedRawKeys(const std::u16string& text) {
    std::vector<TRawKey> keys;
    for (const char16_t c : text) {
        TRawKey key;
        key.Device = Reader;
        key.Typed = true;
        key.MakeCode = c == u'\t' ? 0x0f : c == u'\r' ? 0x1c : c;
        key.VirtualKey = c == u'\t' ? VK_TAB : c == u'\r' ? VK_RETURN : 0;
        for (const bool press : {true, false}) {
            key.Press = press;
            keys.push_back(key);
        }
    }
    return keys;
}

class TypingFixture : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        Form->SetTypingSystem(System);
    }

    void EnableTyping(const std::u16string& typeTemplate) {
        ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
        desk::TTypeOptions options;
        options.Template = *desk::ParseTypeTemplate(typeTemplate).Template;
        Form->EnableTyping(options);
        Form->Typer()->SetPause([](int) {});
    }

    // The program in front's question about a key --type sent: a character's is VK_PACKET,
    // whose release Wine's hook call reads as a press.
    bool TypedKeyBlocked(const TRawKey& key) {
        if (key.VirtualKey != 0) {
            return Blocked(key);
        }
        return SendMessageW(Form->KeyBlocker()->Handle(), keyhook::QueryMessage, VK_PACKET,
                            static_cast<LPARAM>(key.MakeCode << 16) | 1) == keyhook::BlockAnswer;
    }

    // The text the sends typed: the characters' units, Tab and Enter as "\t" and "\r".
    std::u16string TypedText() const {
        std::u16string text;
        for (const std::vector<INPUT>& send : System.Sends) {
            for (const INPUT& input : send) {
                if ((input.ki.dwFlags & KEYEVENTF_KEYUP) != 0) {
                    continue;
                }
                text += input.ki.wVk == VK_TAB      ? u'\t'
                        : input.ki.wVk == VK_RETURN ? u'\r'
                                                    : static_cast<char16_t>(input.ki.wScan);
            }
        }
        return text;
    }

    TFakeTypingSystem System;
};

TEST_F(TypingFixture, TypedKeysAreNeitherReadNorKeptOutAmongTheReadersKeys) {
    ASSERT_TRUE(Form->EnableReader(ReaderId, UsReaderKeyTable()));
    InjectClock();
    // A licence being typed while the next card is swiped: each of the reader's keys, then
    // one of the typing's.
    const std::vector<TRawKey> reader = ReaderKeysOf(GoodSwipe + u"\r", Reader);
    const std::vector<TRawKey> typed = TypedRawKeys(u"MR. ชัยนาท\t1234567890123\r");
    for (std::size_t i = 0; i < reader.size(); ++i) {
        Form->ReaderKey(reader[i], false);
        EXPECT_TRUE(Blocked(reader[i])) << "reader's key " << i;
        if (i < typed.size()) {
            Form->ReaderKey(typed[i], false);
            EXPECT_FALSE(TypedKeyBlocked(typed[i])) << "typed key " << i;
        }
    }
    Pump();
    EXPECT_EQ(Form->Capture().SwipesBegun(), 1u);
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
    // Nothing reached the program in front that should not have, and nothing waited.
    EXPECT_EQ(Form->StatusBarText(), desk::ReaderConnectionNote(ReaderId, true));
    EXPECT_EQ(Form->KeyBlocker()->Matcher().Pending(), 0u);
    EXPECT_EQ(Now, 5000u);
    // Typed keys alone, in the background or with the window in front, begin no swipe.
    InTheBackground(TypedRawKeys(u"%^;1=?\r"));
    for (const TRawKey& key : TypedRawKeys(u"%1\r")) {
        Form->ReaderKey(key, true);
    }
    Pump();
    EXPECT_EQ(Form->Capture().SwipesBegun(), 1u);
    EXPECT_EQ(Form->Capture().RawTextFromCard(), u"");
    EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
}

// The window in front at the swipe's Enter decides: another program's is typed into (each
// with the note of how it went), our own window never.
TEST_F(TypingFixture, TheLicenceIsTypedIntoTheProgramInFront) {
    const struct {
        const char* Name;
        HWND Front;
        std::u16string Typed;
        std::u16string Note;
    } cases[] = {
        {"another program", HotelForm, u"MR. JOHN DOE\t1234567890123\t15/05/2530\tชัยนาท\r",
         u"พิมพ์แล้ว, typed into Hotel form"},
        {"an elevated program", AdminConsole, u"",
         u"ไม่ได้พิมพ์, cannot type into an elevated program"},
        {"our own window", OwnWindow, u"", desk::ReaderConnectionNote(ReaderId, true)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        Form.reset();
        TypingFixture::SetUp();
        EnableTyping(u"{NAME}{TAB}{ID}{TAB}{BIRTH:DD/MM/BBBB}{TAB}{PROVINCE}{ENTER}");
        System.Front = test.Front;
        System.Sends.clear();
        SwipeInTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
        Form->Typer()->Finish();
        Pump();
        EXPECT_EQ(BoxTexts(), GoodSwipeBoxes);
        EXPECT_EQ(TypedText(), test.Typed);
        EXPECT_EQ(Form->StatusBarText(), test.Note);
    }
}

TEST_F(TypingFixture, TheTypingStopsWhenTheWindowGoes) {
    EnableTyping(u"{NAME}{DELAY=10000}{ID}");
    // The template's pause is waited for; the name's last key tells the test.
    Form->Typer()->SetPause({});
    HANDLE named = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    System.AfterSend = [this, named] {
        if (System.Sends.size() == 12) {
            SetEvent(named);
        }
    };
    SwipeInTheBackground(ReaderKeysOf(GoodSwipe + u"\r", Reader));
    ASSERT_EQ(WaitForSingleObject(named, INFINITE), WAIT_OBJECT_0);
    CloseHandle(named);
    // The window goes while the typer waits in the template's pause: it stops there.
    Form.reset();
    EXPECT_EQ(TypedText(), u"MR. JOHN DOE");
}

} // namespace
} // namespace tolvik::windows::test
