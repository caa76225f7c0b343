#include "windows/KeyboardList.h"

#include "windows/ReaderDeviceFilter.h"

namespace tolvik::windows {

std::u16string KeyboardListText(const TRawInputApi& api) {
    std::u16string list;
    for (HANDLE keyboard : api.Keyboards()) {
        const std::u16string path = api.DeviceName(keyboard);
        if (path.empty()) {
            continue; // gone while listed
        }
        const std::optional<desk::TReaderDeviceId> id = DeviceIdOfPath(path);
        list += (id ? desk::FormatReaderDeviceId(*id) : u"----:----") + u"  " + path + u"\r\n";
    }
    if (list.empty()) {
        return u"Raw Input shows no keyboard.\r\n";
    }
    return u"The keyboards Raw Input shows (--reader VVVV:PPPP names one):\r\n\r\n" + list;
}

} // namespace tolvik::windows
