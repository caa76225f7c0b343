#include "app/ReaderDeviceCapture.h"

#include "app/TForm2.h"

#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <string>

namespace tolvik::app {

std::unique_ptr<TReaderDeviceCapture>
TReaderDeviceCapture::Start(TForm2& form, std::unique_ptr<TReaderDeviceSource> source,
                            QString& message) {
    TReaderDeviceSource::TEvents events;
    QPointer<TForm2> window(&form);
    events.Swipe = [window](std::u16string_view swipe) {
        // Decoded from the event loop, not inside the device's reading: an error box there
        // runs a loop of its own, in which the device would be read again.
        QTimer::singleShot(0, window, [window, text = std::u16string(swipe)] {
            if (window) {
                window->DeviceSwipe(text);
            }
        });
    };
    // After the swipes before it, as they are.
    events.SwipeLost = [window] {
        QTimer::singleShot(0, window, [window] {
            if (window) {
                window->DeviceSwipeLost();
            }
        });
    };
    events.Connection = [window](bool connected) {
        if (window) {
            window->ShowReaderConnected(connected);
        }
    };
    events.HeldElsewhere = [window](bool held) {
        if (window) {
            window->ShowReaderHeldElsewhere(held);
        }
    };
    events.Message = [](const std::string& text) {
        std::fprintf(stderr, "tolvik-reader: %s\n", text.c_str());
    };
    std::string problem;
    if (!source->Start(std::move(events), problem)) {
        message = QString::fromStdString(problem);
        return nullptr;
    }
    form.NameReaderDevice(source->Device());
    form.ShowReaderConnected(source->Connected());
    form.ShowReaderHeldElsewhere(source->HeldElsewhere());
    return std::unique_ptr<TReaderDeviceCapture>(new TReaderDeviceCapture(std::move(source)));
}

} // namespace tolvik::app
