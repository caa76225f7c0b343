// tolvik-reader: reads Thai driving licences from a keyboard-emulating stripe reader.

#include "app/AnyLayoutCapture.h"
#include "app/ApplicationFont.h"
#include "app/EvdevReaderSource.h"
#include "app/PlatformChoice.h"
#include "app/QtWindowThread.h"
#include "app/ReaderCommandLine.h"
#include "app/ReaderDeviceCapture.h"
#include "app/StyleManager.h"
#include "app/TApplication.h"
#include "app/TForm2.h"
#include "app/TfrmAbout.h"
#include "app/platform/InputMethodKeyboardLayout.h"
#include "app/platform/X11KeyTyper.h"
#include "app/platform/X11KeyboardLayout.h"
#include "regional/LocaleDateSeparator.h"

#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>

using namespace tolvik;

namespace {

std::unique_ptr<platform::KeyboardLayout> CreateKeyboardLayout() {
    std::unique_ptr<platform::KeyboardLayout> layout = platform::CreateX11KeyboardLayout();
    if (!layout) {
        layout = std::make_unique<platform::InputMethodKeyboardLayout>();
    }
    return layout;
}

// The display given with Qt's -display option, which $DISPLAY does not name; empty for none.
// Read before the application object takes Qt's options out of the arguments.
std::string DisplayArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) {
            return argv[i + 1];
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (app::EndsAtTheCommandLine(argc, argv)) {
        app::EndAtTheCommandLine(argc, argv);
    }
    app::AskForX11OnWayland(argc, argv);
    const std::string display = DisplayArgument(argc, argv);
    app::TApplication application(argc, argv);
    const app::TReaderCommandLine commandLine =
        app::ParseReaderCommandLine(QCoreApplication::arguments());
    // Also without --any-layout: an English layout that does not type as the US one is read
    // by key code.
    std::future<keymap::ReaderKeyMap> readerKeys = app::TAnyLayoutCapture::CompileReaderKeys();

    // Registered before any window exists and released only after they are all gone.
    const app::TApplicationFont font(QCoreApplication::applicationDirPath());
    app::TStyleManager::TrySetStyle(QStringLiteral("Cobalt XEMedia"));

    const std::unique_ptr<platform::KeyboardLayout> keyboardLayout = CreateKeyboardLayout();
    int result = 0;
    {
        app::TForm2 form2(*keyboardLayout, LocaleDateSeparator(QLocale::system()).toStdU16String());
        form2.SetCopyOnRead(commandLine.CopyOnRead);
        const std::unique_ptr<app::TfrmAbout> startupAbout = std::make_unique<app::TfrmAbout>();
        app::frmAbout = startupAbout.get();
        form2.show();
        // Without a window manager (a kiosk desk) nothing else gives the window the keyboard
        // focus; under one this is a request it may decline.
        form2.activateWindow();
        QString message;
        const std::unique_ptr<app::TAnyLayoutCapture> readerKeyCapture =
            app::TAnyLayoutCapture::Start(form2, std::move(readerKeys), commandLine.AnyLayout,
                                          message);
        // Only the option's failure is told; without it the window reads typing as before.
        if (!readerKeyCapture && commandLine.AnyLayout) {
            std::fprintf(stderr, "tolvik-reader: %s\n", qPrintable(message));
        }
        std::unique_ptr<app::TReaderDeviceCapture> readerDevice;
        if (commandLine.ReaderDevice) {
            QString message;
            readerDevice = app::TReaderDeviceCapture::Start(
                form2, std::make_unique<app::TEvdevReaderSource>(*commandLine.ReaderDevice),
                message);
            if (!readerDevice) {
                std::fprintf(stderr, "tolvik-reader: %s\n", qPrintable(message));
            }
        }
        // --type: the typer goes before the window and its desk (it stops, gives back the
        // keyboard map and joins its thread), and before the window thread its calls are
        // queued to.
        app::TQtWindowThread windowThread;
        std::unique_ptr<desk::TKeyTyper> typer;
        if (commandLine.Type) {
            std::string problem;
            typer = platform::CreateX11KeyTyper(windowThread, display, problem);
            if (typer) {
                form2.SetTyping(*typer, commandLine.Type->Template, commandLine.Type->DelayMs);
            } else {
                std::fprintf(stderr, "tolvik-reader: %s (nothing is typed)\n", problem.c_str());
            }
        }
        result = application.exec();
    }
    return result;
}
