#pragma once

#include "cardreader/Date.h"
#include "desk/FormDesign.h"
#include "desk/FrontDesk.h"
#include "desk/FrontDeskView.h"
#include "desk/LayoutGate.h"
#include "desk/LicenseView.h"
#include "desk/ReaderDeviceId.h"
#include "desk/ReaderKeys.h"
#include "desk/TypeOptions.h"
#include "windows/Anchoring.h"
#include "windows/CheckLabel.h"
#include "windows/CobaltXEMedia.h"
#include "windows/DeviceSwipes.h"
#include "windows/FormFonts.h"
#include "windows/KeyboardHook.h"
#include "windows/KeyboardLayoutService.h"
#include "windows/PostedCalls.h"
#include "windows/RawInputApi.h"
#include "windows/RawInputRegistration.h"
#include "windows/RawReaderKeys.h"
#include "windows/ReaderDeviceFilter.h"
#include "windows/ReaderKeyBlocker.h"
#include "windows/SendInputTyper.h"
#include "windows/THintWindow.h"
#include "windows/ToolTips.h"
#include "windows/TypingSystem.h"
#include "windows/Win32Window.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace tolvik::windows {

// The main window: collects the keystrokes of a swipe, hands them to the capture on Enter and
// shows the decoded licence in eight edit boxes, with the checks of the licence inside the
// boxes they concern, at their right end. Typing is accepted only while the keyboard indicator
// reads "KBD: ENGLISH". What the window does with a key, and what it shows, the front desk
// decides (desk::TFrontDesk); the window makes the controls, turns its messages into the
// desk's calls and shows what the desk says (its desk::TFrontDeskView).
//
// Key preview: the message loop hands every message to PreviewMessage before it translates
// and dispatches it; a swallowed character never reaches the focused box.
class TForm2 : public TWin32Window, public desk::TFrontDeskView {
public:
    static constexpr int ClientWidth = desk::form::ClientSize.Width;
    static constexpr int ClientHeight = desk::form::ClientSize.Height;
    static constexpr UINT LayoutWarningMs = desk::TFrontDesk::LayoutWarningMs;
    static constexpr std::u16string_view Caption = desk::form::Caption;
    static constexpr std::u16string_view Label4HintText = desk::TFrontDesk::LayoutWarningText;
    static constexpr const wchar_t* ClassName = L"TForm2";
    // How long the status bar says what was copied.
    static constexpr UINT CopiedNoteMs = desk::TFrontDesk::CopiedNoteMs;
    static constexpr UINT_PTR CopiedNoteTimer = 1;
    // Posted to the window: the reader's characters that came while the keyboard hook's
    // question was being answered go on to the desk.
    static constexpr UINT HandSwipesOnMessage = WM_APP + 2;
    // Posted to the window: calls of other threads (the typer's) wait to run on its own.
    static constexpr UINT PostedCallsMessage = WM_APP + 3;

    // Shows an error's text in a box owned by the window and returns once it is dismissed.
    using TErrorBox = std::function<void(HWND owner, const std::u16string& text)>;
    // Called with the About dialog's window once it is shown, before its modal loop runs.
    using TAboutShown = std::function<void(HWND dialog)>;

    // The layout service must outlive the window. The window is created hidden and centred
    // on the monitor, its controls scaled to the monitor's resolution.
    TForm2(const TKeyboardLayoutService& keyboardLayout, std::u16string dateSeparator);
    ~TForm2() override;

    // Shows the window, brings it to the foreground and puts the focus in EdtDRIVING_NO.
    void Show();

    // The key preview and the window's own keys (Tab, accelerators): true when the message
    // has been handled and must be neither translated nor dispatched.
    bool PreviewMessage(const MSG& message);

    // The Raw Input that the key-code reading and --reader register and name devices through
    // (the system's unless a test sets its own before either); it must outlive the window.
    void SetRawInput(TRawInputApi& api) { FRawInputApi = &api; }
    // The keyboard hook that keeps the reader's keys from the program in front while the
    // reader is connected (the system's unless a test sets its own before --reader); it must
    // outlive the window.
    void SetKeyboardHook(TKeyboardHook& hook) { FKeyboardHook = &hook; }
    // Reads the reader's keys from Raw Input from now on (--any-layout); the table must
    // outlive the window. False when the system gives no Raw Input.
    bool EnableAnyLayout(const desk::TReaderKeyTable& usLayout);
    bool AnyLayout() const { return FDesk.AnyLayout(); }
    // Without --any-layout: the US layout's keys, so that the gate asks whether the active
    // layout types as the US one does, and an English layout that does not (US International,
    // UK English) is read from Raw Input by key code. False when there is no Raw Input.
    bool SetUsLayout(const desk::TReaderKeyTable& usLayout);
    // The reader's keys are read from Raw Input now.
    bool ReadsKeyCodes() const { return FDesk.ReadsKeyCodes(); }
    // Reads the card reader's own keyboard from now on, whatever program is in front
    // (--reader VVVV:PPPP), by its keys through the US table, which must outlive the window.
    // The status bar says whether the reader is plugged in. False when the system gives no
    // Raw Input.
    bool EnableReader(desk::TReaderDeviceId reader, const desk::TReaderKeyTable& usLayout);
    // --reader: the reader's keyboards, while it is read.
    const TReaderDeviceFilter* ReaderDevice() const { return FReaderDevice.get(); }
    // --reader: what keeps its keys from the program in front.
    TReaderKeyBlocker* KeyBlocker() const { return FKeyBlocker.get(); }
    // What --type types through (the system's unless a test sets its own before EnableTyping);
    // it must outlive the window.
    void SetTypingSystem(TTypingSystem& system) { FTypingSystem = &system; }
    // With --reader: each licence the reader's swipe gives while another program has the
    // keyboard focus is typed into that program (--type), as the options say. The typing
    // stops before the window goes.
    void EnableTyping(const desk::TTypeOptions& options);
    // --type: what types the licences; null without it.
    TSendInputTyper* Typer() const { return FTyper.get(); }
    // The process's keyboard registration, once the key-code reading or --reader made it.
    const TRawInputRegistration* RawInput() const { return FRawInput.get(); }
    // One key as Raw Input reports it (WM_INPUT hands each key here); foreground: the
    // program was in front (RIM_INPUT), else the key went to another program (RIM_INPUTSINK).
    void ReaderKey(const TRawKey& key, bool foreground = true);

    void SetErrorBox(TErrorBox errorBox) { FErrorBox = std::move(errorBox); }
    void SetOnAboutShown(TAboutShown aboutShown) { FOnAboutShown = std::move(aboutShown); }
    // The date the checks judge by; none (the default): today's local date at each swipe.
    void SetReferenceDate(std::optional<TDate> date) { FDesk.SetReferenceDate(date); }
    // Copies each decoded licence at once (--copy-on-read).
    void SetCopyOnRead(bool copyOnRead) { FDesk.SetCopyOnRead(copyOnRead); }

    HWND Label1() const { return FLabel1; }
    HWND Label4() const { return FLabel4; }
    // The label of a box.
    HWND LabelOf(desk::TBox box) const { return FLabels[Index(box)]; }
    HWND Box(desk::TBox box) const { return FBoxes[Index(box)]; }
    HWND EdtDRIVING_NO() const { return Box(desk::TBox::DRIVING_NO); }
    HWND EdtCID() const { return Box(desk::TBox::CID); }
    // The check shown inside a box (null for a box without one): its window text, the name
    // screen readers read, is the check's whole text; it paints the short verdict.
    HWND CheckLabel(desk::TBox box) const;
    const TCheckLabel* Check(desk::TBox box) const;
    HWND Button1() const { return FButton1; }
    HWND Button3() const { return FButton3; }
    // Copy: the licence shown to the clipboard; enabled while a licence is shown.
    HWND Button2() const { return FButton2; }
    HWND StatusBar1() const { return FStatusBar1; }
    const TToolTips& ToolTips() const { return *FToolTips; }
    // The colour a check label is drawn in now.
    COLORREF CheckColour(desk::TBox box) const;
    // The face the window's text is drawn in.
    const std::u16string& TextFace() const { return FTextFace; }
    // The resolution the window is laid out for now.
    int Dpi() const { return FDpi; }
    // The design geometry (96-dpi units) of a control.
    RECT DesignGeometry(HWND control) const;
    // The controls in tab order.
    const std::array<HWND, 11>& TabOrder() const { return FTabOrder; }

    const desk::TSwipeCapture& Capture() const { return FDesk.Capture(); }
    const desk::TLayoutGate& Gate() const { return FDesk.Gate(); }
    // The last layout warning, while it is on screen.
    HWND LayoutWarning() const { return FLayoutWarning ? FLayoutWarning->Handle() : nullptr; }
    // The status bar's idle note.
    static std::u16string StatusNote() { return desk::TFrontDesk::IdleNote(); }
    // What the status bar shows now: the note, or for a while what was copied.
    std::u16string StatusBarText() const;

    void ClearFields() { FDesk.ClearFields(); }
    // The licence shown to the clipboard, as text, HTML and JSON at once, and the status bar
    // says so; nothing while no licence is shown.
    void CopyLicense() { FDesk.CopyLicense(); }
    std::u16string KeyboardLanguageName(const std::u16string& layoutId) const;
    void ShowLayoutWarning();

    // The window as the front desk's view.
    void ShowBoxText(desk::TBox box, const std::u16string& text) override;
    void ShowChecks(const std::vector<desk::TCheckView>& checks) override;
    void ClearChecks() override;
    void ShowError(const std::u16string& text) override;
    void ShowIndicator(const std::u16string& text) override;
    void FlashLayoutWarning(const std::u16string& text, int hideMs) override;
    void EnableCopy(bool enabled) override;
    bool PutOnClipboard(const desk::TLicenseCopy& copy, const std::string& json) override;
    void ShowNote(const std::u16string& note, desk::TNote kind) override;
    void StartNoteTimer(int ms) override;
    void TypeIntoFocusedBox(char16_t character) override;
    void SetFocusedBoxText(const std::u16string& text) override;
    void AskForAttention() override;
    std::u16string ActiveLanguageName() const override;
    bool KnowsLayoutKeys() const override { return FKeyboardLayout.KnowsKeys(); }
    desk::TTypedKey ActiveLayoutKey(uint32_t keyCode, bool shift) const override {
        return FKeyboardLayout.ActiveLayoutKey(keyCode, shift);
    }
    std::u16string DateSeparator() const override { return FDateSeparator; }

private:
    static constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    static constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;
    static constexpr int Button1Id = 101;
    static constexpr int Button2Id = 102;
    static constexpr int Button3Id = 103;
    static constexpr int FirstBoxId = 200;

    static std::size_t Index(desk::TBox box) { return static_cast<std::size_t>(box); }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The painting messages (TForm2Paint.cpp); none for any other.
    std::optional<LRESULT> PaintMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // An exception of a message handler ends in the error box.
    LRESULT MessageFailed(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ShowException(const std::u16string& text);

    void CreateControls();
    HWND AddControl(const wchar_t* windowClass, const desk::TControlDesign& design, DWORD style,
                    int id);
    void ApplyDpi(int dpi);
    // Labels size themselves to their text, never smaller than laid out.
    void AutoSizeLabels();
    void LayOut();

    void FormCreate();
    // Key is set to 0 to swallow the character.
    void FormKeyPress(char16_t& Key);
    void InputLanguageChanged();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Click(HWND button);

    bool IsBoxOfWindow(HWND control) const;
    bool IsButton(HWND control) const {
        return control == FButton1 || control == FButton2 || control == FButton3;
    }
    void MoveFocus(bool forward);
    bool TakeAccelerator(wchar_t letter);
    // A WM_INPUT message's key.
    void ReaderKeyInput(LPARAM rawInput, bool foreground);
    // --reader: a key of the reader's keyboard, wherever the focus is.
    void ReaderDeviceKey(const TRawKey& key, bool foreground);
    // --reader: what may go on to the desk of the reader's swipes now.
    void HandSwipesOn();
    // --reader: what became of one of the reader's keys in the program in front.
    void ReaderKeyNews(const TReaderKeyBlocker::TKeyNews& news);
    // WM_INPUT_DEVICE_CHANGE: a keyboard came or went.
    void InputDeviceChanged(WPARAM change, HANDLE device);
    void ShowReaderConnection();
    // The keyboard hook held while the reader is connected.
    void BlockReaderKeys();
    // Creates the process's keyboard registration on first use.
    TRawInputRegistration& RawInputRegistration();
    // --any-layout: the layout's own message of a key already read from Raw Input.
    bool SwallowsReadKey(const MSG& message);
    void ForgetReaderKeys();

    const TKeyboardLayoutService& FKeyboardLayout;
    std::u16string FDateSeparator;
    TRawInputApi* FRawInputApi = nullptr;
    // The one registration of the process for keyboards, for --any-layout and --reader: the
    // main window is its target and nothing else registers keyboards.
    std::unique_ptr<TRawInputRegistration> FRawInput;
    // --reader: the reader's keyboards, and its own keys (its Shift is its own).
    std::unique_ptr<TReaderDeviceFilter> FReaderDevice;
    std::unique_ptr<desk::TReaderKeys> FReaderDeviceKeys;
    TKeyboardHook* FKeyboardHook = nullptr;
    std::unique_ptr<TReaderKeyBlocker> FKeyBlocker;
    // --reader: the reader's swipes on their way to the desk.
    TDeviceSwipes FDeviceSwipes;
    // --type, and the way back to this window's thread from the typer's.
    TTypingSystem* FTypingSystem = nullptr;
    std::unique_ptr<TPostedCalls> FPostedCalls;
    std::unique_ptr<TSendInputTyper> FTyper;
    // The hook failed once and said so: not again at every replug.
    bool FKeyHookFailed = false;
    // Presses read from Raw Input whose own key-down message has not come yet, by make code:
    // each is read once, never also as typing.
    std::array<unsigned, desk::EvdevKeyCount> FReadKeyDowns{};
    TErrorBox FErrorBox;
    TAboutShown FOnAboutShown;

    HWND FLabel1 = nullptr;
    HWND FLabel4 = nullptr;
    std::array<HWND, desk::BoxCount> FLabels{};
    std::array<HWND, desk::BoxCount> FBoxes{};
    std::array<std::unique_ptr<TCheckLabel>, desk::BoxCount> FChecks;
    HWND FButton1 = nullptr;
    HWND FButton3 = nullptr;
    HWND FButton2 = nullptr;
    HWND FStatusBar1 = nullptr;
    std::array<HWND, 11> FTabOrder{};
    // The control that had the focus when the window was last deactivated, and the one that
    // had it before a button was clicked with the mouse.
    HWND FFocusWhenDeactivated = nullptr;
    HWND FFocusBeforeClick = nullptr;

    TAnchoring FAnchoring{ClientWidth, ClientHeight};
    std::u16string FTextFace;
    // The face of the marks the text face lacks (empty: none), and its font.
    std::u16string FSymbolFace;
    HFONT FSymbolFont = nullptr;
    int FDpi = 96;
    std::unique_ptr<TFormFonts> FFonts;
    TCobaltBrushes FBrushes;
    std::unique_ptr<TToolTips> FToolTips;
    std::unique_ptr<THintWindow> FLayoutWarning;
    desk::TFrontDesk FDesk{*this};
};

} // namespace tolvik::windows
