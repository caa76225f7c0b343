#pragma once

#include "app/ReaderDeviceSource.h"

#include <QString>
#include <memory>

namespace tolvik::app {

class TForm2;

// tolvik-reader --reader DEVICE: the swipes of the card reader's own device handed to the
// window, whichever program has the focus, and the device's connection shown in its status
// bar. The window's keystroke capture goes on beside it, for readers not named.
class TReaderDeviceCapture {
public:
    // Starts the source for the window, which must outlive it. Gives nothing, and in message
    // the reason for standard error, where the device cannot be read.
    static std::unique_ptr<TReaderDeviceCapture>
    Start(TForm2& form, std::unique_ptr<TReaderDeviceSource> source, QString& message);

private:
    explicit TReaderDeviceCapture(std::unique_ptr<TReaderDeviceSource> source)
        : FSource(std::move(source)) {}

    std::unique_ptr<TReaderDeviceSource> FSource;
};

} // namespace tolvik::app
