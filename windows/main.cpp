// tolvik-reader: reads Thai driving licences from a keyboard-emulating stripe reader.

#include "regional/UserDateSeparator.h"
#include "windows/ApplicationFont.h"
#include "windows/BuildInfo.h"
#include "windows/KeyboardList.h"
#include "windows/MessageLoop.h"
#include "windows/ReaderCommandLine.h"
#include "windows/ReaderMutex.h"
#include "windows/RunningMutex.h"
#include "windows/TForm2.h"
#include "windows/TfrmAbout.h"
#include "windows/UsReaderKeyTable.h"
#include "windows/WideText.h"
#include "windows/Win32KeyboardLayout.h"

#include <commctrl.h>
#include <memory>
#include <optional>
#include <windows.h>

using namespace tolvik::windows;

namespace {

void ShowMessage(const std::u16string& text, UINT icon) {
    const std::u16string caption(FromUtf8(TOLVIK_PRODUCT_NAME));
    MessageBoxW(nullptr, Wide(text), Wide(caption), MB_OK | icon);
}

void ShowInformation(const std::u16string& text) {
    ShowMessage(text, MB_ICONINFORMATION);
}

int Run(const TReaderCommandLine& commandLine) {
    const TWin32KeyboardLayout keyboardLayout;
    TForm2 form2(keyboardLayout, tolvik::UserDateSeparator());
    // The About dialog of start-up, owned by the application: the first click shows it.
    const auto startupAbout = std::make_unique<TfrmAbout>(nullptr, form2.TextFace());
    frmAbout = startupAbout.get();
    if (commandLine.AnyLayout && !form2.EnableAnyLayout(UsReaderKeyTable())) {
        ShowInformation(u"--any-layout cannot work: the system gives no Raw Input of the "
                        u"keyboard; running without it");
    } else if (!commandLine.AnyLayout) {
        // An English layout that does not type as the US one is read by key code; without Raw
        // Input it is read as typed, as before.
        form2.SetUsLayout(UsReaderKeyTable());
    }
    if (commandLine.Reader && !form2.EnableReader(*commandLine.Reader, UsReaderKeyTable())) {
        ShowInformation(u"--reader cannot work: the system gives no Raw Input of the "
                        u"keyboard; running without it");
    }
    // --type goes only with --reader.
    if (commandLine.Type && form2.ReaderDevice() != nullptr) {
        form2.EnableTyping(*commandLine.Type);
    }
    form2.SetCopyOnRead(commandLine.CopyOnRead);
    form2.Show();
    const int result = RunMessageLoop(form2);
    frmAbout = nullptr;
    return result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const TReaderCommandLine commandLine = ParseReaderCommandLine(ProcessArguments());
    if (!commandLine.Error.empty()) {
        // An option not understood would change what runs without a word: say so and end.
        ShowMessage(UsageErrorText(commandLine.Error), MB_ICONERROR);
        return 2;
    }
    if (commandLine.ListReaders) {
        ShowInformation(KeyboardListText(Win32RawInput()));
        return 0;
    }
    if (commandLine.Help || commandLine.Version) {
        ShowInformation(commandLine.Help ? HelpText() : VersionText());
        return 0;
    }
    // One program reads a reader: held until the end, and a second program for the same
    // reader says so and ends before it touches the keyboard hook.
    std::optional<TReaderMutex> readerMutex;
    if (commandLine.Reader) {
        readerMutex.emplace(*commandLine.Reader);
        if (readerMutex->HeldElsewhere()) {
            ShowMessage(UsageErrorText(ReaderHeldElsewhereError(*commandLine.Reader)),
                        MB_ICONERROR);
            return 2;
        }
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    int result = 0;
    {
        // Held while the program has its files open (the font too): the installer and the
        // uninstaller wait for it.
        const TRunningMutex running;
        // Registered before any window exists and removed only after they are all gone.
        const TApplicationFont font;
        result = Run(commandLine);
    }
    return result;
}
