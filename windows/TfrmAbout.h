#pragma once

#include <functional>
#include <memory>
#include <string>
#include <windows.h>

namespace tolvik::windows {

class TFormFonts;

// The About dialog: the program's icon, its name, purpose and date, and an OK button. A small
// modal information window with a fixed border.
class TfrmAbout {
public:
    static constexpr int ClientWidth = 418;
    static constexpr int ClientHeight = 408;
    static constexpr const char16_t* Caption = u"เกี่ยวกับ...";
    static constexpr const wchar_t* ClassName = L"TfrmAbout";
    static constexpr int ModalResultOk = 1;

    // Created hidden; owner: the window it belongs to (none: the application). Its screen
    // window is made when first needed, as the dialog made at start-up may never be shown.
    TfrmAbout(HWND owner, std::u16string face);
    ~TfrmAbout();
    TfrmAbout(const TfrmAbout&) = delete;
    TfrmAbout& operator=(const TfrmAbout&) = delete;

    // Shows the dialog centred over its owner, else over mainWindow, with mainWindow disabled,
    // and returns its result once it is closed. shown is called once it is on screen. It
    // closes by Enter, Escape, Alt+O or a click: a card swiped at it is absorbed until its
    // Enter.
    int ShowModal(HWND mainWindow, const std::function<void(HWND dialog)>& shown);
    // Destroys its screen window; a closed dialog is never shown again.
    void Close();

    // The screen window, made now if it is not yet; null once closed.
    HWND Handle();
    HWND Image1() { return Handle() ? FImage1 : nullptr; }
    HWND Label1() { return Handle() ? FLabel1 : nullptr; }
    HWND Button1() { return Handle() ? FButton1 : nullptr; }
    // The text of Label1.
    static std::u16string AboutText();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateHandle();
    void ApplyDpi(int dpi);
    void EndModal(int result);
    // A key of the dialog's that it drops: characters typed without Alt, and Space.
    bool AbsorbsKey(const MSG& message) const;

    HWND FOwner;
    std::u16string FFace;
    HWND FHandle = nullptr;
    bool FClosed = false;
    HWND FImage1 = nullptr;
    HWND FLabel1 = nullptr;
    HWND FButton1 = nullptr;
    HICON FIcon = nullptr;
    std::unique_ptr<TFormFonts> FFonts;
    int FDpi = 96;
    bool FModal = false;
    int FModalResult = 0;
};

// The dialog the About button shows next: the one made at start-up, then none (the button
// makes a new one for each later click).
extern TfrmAbout* frmAbout;

} // namespace tolvik::windows
