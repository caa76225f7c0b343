#include "readerdevice/ReaderList.h"

namespace tolvik::readerdevice {

std::string FormatReaderList(const std::vector<InputDevice>& devices) {
    std::string list;
    for (const InputDevice& device : devices) {
        if (!device.keyboard) {
            continue;
        }
        list += device.node + '\t' + FormatUsbId(device.id) + '\t' +
                (device.byIdLink.empty() ? std::string("-") : device.byIdLink) + '\t' +
                (device.readable ? "readable" : "no access") + '\t';
        // A name is one field of one line, whatever the device calls itself.
        for (const char c : device.name) {
            list += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
        }
        list += '\n';
    }
    return list;
}

} // namespace tolvik::readerdevice
