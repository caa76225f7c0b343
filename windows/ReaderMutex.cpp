/*
 * Names a per-session mutex after the reader's formatted id, and keeps it open for the object's
 * lifetime while noting whether it already existed.
 */
#include "windows/ReaderMutex.h"

#include "windows/WideText.h"

#include <windows.h>

namespace tolvik::windows {

std::u16string TReaderMutex::NameOf(desk::TReaderDeviceId reader) {
    std::u16string id = desk::FormatReaderDeviceId(reader);
    // No backslash may follow the namespace's; the colon is kept out too.
    id[4] = u'-';
    return u"Local\\TolvikThaiDrivingLicenseReader.Reader." + id;
}

TReaderMutex::TReaderMutex(desk::TReaderDeviceId reader)
    : FHandle(CreateMutexW(nullptr, FALSE, Wide(NameOf(reader)))) {
    // CreateMutexW still returns a handle when the name exists, so GetLastError must be read right
    // after it; with no handle, nothing is reported as held.
    FHeldElsewhere = FHandle != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

TReaderMutex::~TReaderMutex() {
    if (FHandle != nullptr) {
        CloseHandle(FHandle);
    }
}

std::u16string ReaderHeldElsewhereError(desk::TReaderDeviceId reader) {
    return desk::FormatReaderDeviceId(reader) + u" is read by another tolvik-reader window";
}

} // namespace tolvik::windows
