/*
 * Builds the reader's key table from a key map compiled on another thread. It then installs X11
 * raw-key capture that hands a key to the window's receiver when the window takes it, and sets the
 * window to read every layout or the US one. Start returns null with a message if the table cannot
 * be built or no raw keys exist.
 */
#include "app/AnyLayoutCapture.h"

#include "app/TForm2.h"
#include "app/platform/X11RawKeys.h"
#include "keymap/KeymapCompiler.h"
#include "keymap/ReaderKeyTable.h"

#include <QGuiApplication>

namespace tolvik::app {

TAnyLayoutCapture::TAnyLayoutCapture(const keymap::ReaderKeyMap& readerKeys)
    : FReaderKeys(keymap::ReaderKeyTable(readerKeys)) {}

std::future<keymap::ReaderKeyMap> TAnyLayoutCapture::CompileReaderKeys() {
    return std::async(std::launch::async, [] { return keymap::ReaderKeyMap(); });
}

std::unique_ptr<TAnyLayoutCapture>
TAnyLayoutCapture::Start(TForm2& form, std::future<keymap::ReaderKeyMap> readerKeys, bool anyLayout,
                         QString& message) {
    std::unique_ptr<TAnyLayoutCapture> capture;
    try {
        // A KeymapError raised while waiting for the compiled map or building the table ends here,
        // with its text in the message.
        capture.reset(new TAnyLayoutCapture(readerKeys.get()));
    } catch (const keymap::KeymapError& error) {
        message = QStringLiteral("--any-layout cannot work: %1; running without it")
                      .arg(QString::fromUtf8(error.what()));
        return nullptr;
    }
    capture->FRawKeys =
        platform::CreateX11RawKeys([&form](QObject* focus, uint32_t xKeyCode, uint16_t xState) {
            return form.TakesRawKey(focus, xKeyCode, xState) ? form.RawKeyReceiver() : nullptr;
        });
    // Null when the platform has no X key codes; returning drops the capture with its key table.
    if (!capture->FRawKeys) {
        message = QStringLiteral("--any-layout cannot work on the %1 platform (it needs the key "
                                 "codes of an X server); running without it")
                      .arg(QGuiApplication::platformName());
        return nullptr;
    }
    if (anyLayout) {
        form.EnableAnyLayout(capture->FReaderKeys);
    } else {
        form.SetUsLayout(capture->FReaderKeys);
    }
    return capture;
}

} // namespace tolvik::app
