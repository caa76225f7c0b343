#pragma once

#include "cardreader/Date.h"
#include "desk/LayoutGate.h"
#include "desk/LicenseView.h"
#include "desk/ReaderDeviceId.h"
#include "desk/ReaderKeys.h"
#include "desk/SwipeCapture.h"
#include "windows/Anchoring.h"
#include "windows/CheckLabel.h"
#include "windows/CobaltXEMedia.h"
#include "windows/FormFonts.h"
#include "windows/KeyboardLayoutService.h"
#include "windows/RawInputApi.h"
#include "windows/RawInputRegistration.h"
#include "windows/RawReaderKeys.h"
#include "windows/ReaderDeviceFilter.h"
#include "windows/THintWindow.h"
#include "windows/ToolTips.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

namespace tolvik::windows {

// The main window: collects the keystrokes of a swipe, hands them to the capture on Enter and
// shows the decoded licence in eight edit boxes, with the checks of the licence inside the
// boxes they concern, at their right end. Typing is accepted only while the keyboard indicator
// reads "KBD: ENGLISH".
//
// Key preview: the message loop hands every message to PreviewMessage before it translates
// and dispatches it; a swallowed character never reaches the focused box.
class TForm2 {
public:
    static constexpr int ClientWidth = 736;
    static constexpr int ClientHeight = 639;
    // The hint pause of 500 ms plus 15.
    static constexpr UINT LayoutWarningMs = 515;
    static constexpr const char16_t* Caption = u"โปรแกรมอ่านข้อมูลใบขับขี่รถยนต์ ชนิดแถบแม่เหล็ก";
    static constexpr const char16_t* Label4HintText =
        u"Keyboard Layout is not English\r\nPlease change keyboard layout to English.";
    static constexpr const wchar_t* ClassName = L"TForm2";
    // How long the status bar says what was copied.
    static constexpr UINT CopiedNoteMs = 4000;
    static constexpr UINT_PTR CopiedNoteTimer = 1;

    // Shows an error's text in a box owned by the window and returns once it is dismissed.
    using TErrorBox = std::function<void(HWND owner, const std::u16string& text)>;
    // Called with the About dialog's window once it is shown, before its modal loop runs.
    using TAboutShown = std::function<void(HWND dialog)>;

    // The layout service must outlive the window. The window is created hidden and centred
    // on the monitor, its controls scaled to the monitor's resolution.
    TForm2(const TKeyboardLayoutService& keyboardLayout, std::u16string dateSeparator);
    ~TForm2();
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    // Shows the window, brings it to the foreground and puts the focus in EdtDRIVING_NO.
    void Show();

    // The key preview and the window's own keys (Tab, accelerators): true when the message
    // has been handled and must be neither translated nor dispatched.
    bool PreviewMessage(const MSG& message);

    // The Raw Input that the key-code reading and --reader register and name devices through
    // (the system's unless a test sets its own before either); it must outlive the window.
    void SetRawInput(TRawInputApi& api) { FRawInputApi = &api; }
    // Reads the reader's keys from Raw Input from now on (--any-layout); the table must
    // outlive the window. False when the system gives no Raw Input.
    bool EnableAnyLayout(const desk::TReaderKeyTable& usLayout);
    bool AnyLayout() const { return FAnyLayout; }
    // Without --any-layout: the US layout's keys, so that the gate asks whether the active
    // layout types as the US one does, and an English layout that does not (US International,
    // UK English) is read from Raw Input by key code. False when there is no Raw Input.
    bool SetUsLayout(const desk::TReaderKeyTable& usLayout);
    // The reader's keys are read from Raw Input now.
    bool ReadsKeyCodes() const {
        return FReaderKeys != nullptr && (FAnyLayout || FGate.ReadsKeyCodes());
    }
    // Reads the card reader's own keyboard from now on, whatever program is in front
    // (--reader VVVV:PPPP), by its keys through the US table, which must outlive the window.
    // The status bar says whether the reader is plugged in. False when the system gives no
    // Raw Input.
    bool EnableReader(desk::TReaderDeviceId reader, const desk::TReaderKeyTable& usLayout);
    // --reader: the reader's keyboards, while it is read.
    const TReaderDeviceFilter* ReaderDevice() const { return FReaderDevice.get(); }
    // The process's keyboard registration, once the key-code reading or --reader made it.
    const TRawInputRegistration* RawInput() const { return FRawInput.get(); }
    // One key as Raw Input reports it (WM_INPUT hands each key here); foreground: the
    // program was in front (RIM_INPUT), else the key went to another program (RIM_INPUTSINK).
    void ReaderKey(const TRawKey& key, bool foreground = true);

    void SetErrorBox(TErrorBox errorBox) { FErrorBox = std::move(errorBox); }
    void SetOnAboutShown(TAboutShown aboutShown) { FOnAboutShown = std::move(aboutShown); }
    // The date the checks judge by; none (the default): today's local date at each swipe.
    void SetReferenceDate(std::optional<TDate> date) { FReferenceDate = date; }
    // Copies each decoded licence at once (--copy-on-read).
    void SetCopyOnRead(bool copyOnRead) { FCopyOnRead = copyOnRead; }

    HWND Handle() const { return FHandle; }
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

    const desk::TSwipeCapture& Capture() const { return FCapture; }
    const desk::TLayoutGate& Gate() const { return FGate; }
    // The last layout warning, while it is on screen.
    HWND LayoutWarning() const { return FLayoutWarning ? FLayoutWarning->Handle() : nullptr; }
    const std::u16string& StatusNote() const { return FStatusNote; }
    // What the status bar shows now: the note, or for a while what was copied.
    std::u16string StatusBarText() const;

    void ClearFields();
    // The licence shown to the clipboard, as text, HTML and JSON at once, and the status bar
    // says so; nothing while no licence is shown.
    void CopyLicense();
    std::u16string KeyboardLanguageName(const std::u16string& layoutId) const;
    void ShowLayoutWarning();

private:
    static std::size_t Index(desk::TBox box) { return static_cast<std::size_t>(box); }
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowException(const std::u16string& text);

    void CreateControls();
    HWND AddControl(const wchar_t* windowClass, const char16_t* text, DWORD style, int id,
                    const RECT& design, unsigned anchors);
    void ApplyDpi(int dpi);
    // Labels size themselves to their text, never smaller than laid out.
    void AutoSizeLabels();
    void LayOut();

    void FormCreate();
    // Key is set to 0 to swallow the character.
    void FormKeyPress(char16_t& Key);
    // The outcome of one step of the capture shown: the boxes emptied, the licence or the
    // error. False when the character is to be swallowed.
    bool ShowStep(const desk::TCaptureStep& step);
    void InputLanguageChanged();
    // Whether the active layout types what a reader sends as the US layout does.
    bool ActiveLayoutTypesAsUs() const;
    TDate Today() const;
    void ShowLicense(const TDrivingLicenseInfo& license);
    void ShowChecks(const desk::TLicenseView& view);
    void ClearChecks();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Click(HWND button);
    void ShowCopiedNote(const std::u16string& note);
    void ShowStatusNote();
    // The capture's note on the last swipe, while there is one, in the note's place.
    void ShowSwipeNote();

    bool IsBoxOfWindow(HWND control) const;
    bool IsButton(HWND control) const {
        return control == FButton1 || control == FButton2 || control == FButton3;
    }
    void MoveFocus(bool forward);
    bool TakeAccelerator(wchar_t letter);
    // A WM_INPUT message's key.
    void ReaderKeyInput(LPARAM rawInput, bool foreground);
    // A reader's character typed into the box that has the focus, as typing would.
    void TypeReaderCharacter(HWND box, char16_t character);
    // --reader: a key of the reader's keyboard, wherever the focus is.
    void ReaderDeviceKey(const TRawKey& key, bool foreground);
    // WM_INPUT_DEVICE_CHANGE: a keyboard came or went.
    void InputDeviceChanged(WPARAM change, HANDLE device);
    void ShowReaderConnection();
    // Creates the process's keyboard registration on first use.
    TRawInputRegistration& RawInputRegistration();
    // The layout's own message of a key already read from Raw Input.
    bool SwallowsReadKey(const MSG& message);
    void ForgetReaderKeys();

    const TKeyboardLayoutService& FKeyboardLayout;
    std::u16string FDateSeparator;
    desk::TSwipeCapture FCapture;
    desk::TLayoutGate FGate;
    std::unique_ptr<desk::TReaderKeys> FReaderKeys;
    const desk::TReaderKeyTable* FUsLayout = nullptr;
    bool FAnyLayout = false;
    TRawInputApi* FRawInputApi = nullptr;
    // The one registration of the process for keyboards, for --any-layout and --reader: the
    // main window is its target and nothing else registers keyboards.
    std::unique_ptr<TRawInputRegistration> FRawInput;
    // --reader: the reader's keyboards, and its own keys (its Shift is its own).
    std::unique_ptr<TReaderDeviceFilter> FReaderDevice;
    std::unique_ptr<desk::TReaderKeys> FReaderDeviceKeys;
    // Presses read from Raw Input whose own key-down message has not come yet, by make code:
    // each is read once, never also as typing.
    std::array<unsigned, desk::EvdevKeyCount> FReadKeyDowns{};
    TErrorBox FErrorBox;
    // The error box is open; a "%" started the next card while it was.
    bool FErrorBoxOpen = false;
    bool FNextCardBegun = false;
    std::u16string FSwipeNote;
    TAboutShown FOnAboutShown;
    std::optional<TDate> FReferenceDate;
    bool FCopyOnRead = false;

    HWND FHandle = nullptr;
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
    std::u16string FStatusNote;
};

} // namespace tolvik::windows
