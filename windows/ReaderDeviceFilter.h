#pragma once

#include "desk/ReaderDeviceId.h"
#include "windows/RawInputApi.h"

#include <map>
#include <optional>
#include <string_view>
#include <windows.h>

namespace tolvik::windows {

// The vendor and product in a Raw Input device path: "VID_vvvv&PID_pppp", in either case
// (\\?\HID#VID_845E&PID_0002&MI_00#...); none where the path holds no such pair (a PS/2
// keyboard: \\?\ACPI#PNP0303#...).
std::optional<desk::TReaderDeviceId> DeviceIdOfPath(std::u16string_view path);

// Which keyboard is the card reader (--reader VVVV:PPPP): the keyboards whose device paths
// hold its vendor and product, followed by their Raw Input handles as they come and go. A
// reader unplugged and plugged in again gets a new handle; one with two keyboard interfaces
// has two handles.
class TReaderDeviceFilter {
public:
    // The Raw Input services must outlive the filter.
    TReaderDeviceFilter(desk::TReaderDeviceId reader, const TRawInputApi& api)
        : FReader(reader), FApi(api) {}

    desk::TReaderDeviceId Reader() const { return FReader; }

    // Looks for the reader among the keyboards attached now.
    void FindAttached();
    // WM_INPUT_DEVICE_CHANGE (GIDC_ARRIVAL or GIDC_REMOVAL) of a device: true when the
    // reader's connection changed.
    bool DeviceChanged(WPARAM change, HANDLE device);
    // Whether a key's device is the reader. A device not met before is named now (its key
    // may come before its arrival notice).
    bool IsReader(HANDLE device);
    // One of the reader's keyboards is attached.
    bool Connected() const;

private:
    // Names a device and notes whether it is the reader; false for a device that is gone.
    bool Meet(HANDLE device);

    desk::TReaderDeviceId FReader;
    const TRawInputApi& FApi;
    // Every device attached and named so far: whether it is the reader.
    std::map<HANDLE, bool> FDevices;
};

} // namespace tolvik::windows
