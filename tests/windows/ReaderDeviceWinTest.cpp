// The reader's own device on Raw Input: its id in device paths, the filter that follows it
// by handle through arrival and removal, the process's one keyboard registration, and the
// list of keyboards. On synthetic devices (Wine has one keyboard), and the registration
// also on the system's Raw Input.

#include "FakeRawInput.h"
#include "windows/KeyboardList.h"
#include "windows/RawInputRegistration.h"
#include "windows/ReaderDeviceFilter.h"

#include <gtest/gtest.h>

namespace tolvik::windows::test {
namespace {

// One path and the id DeviceIdOfPath should give for it; nullopt where the path names no vendor
// and product that the parser accepts.
struct PathCase {
    std::u16string Path;
    std::optional<desk::TReaderDeviceId> Id;
};

class DevicePaths : public ::testing::TestWithParam<PathCase> {};

// The cases below pin down the parser. Hex digits match in either case ("hid#vid_0acd" passes).
// Each of VID and PID needs exactly four hex digits: "ACD", "052", "05201" and "0AXD" give none.
// Neither the "\\?\" prefix nor anything after the product is needed. An ACPI (PS/2) path and the
// empty path give none.
TEST_P(DevicePaths, NameTheirVendorAndProduct) {
    EXPECT_EQ(DeviceIdOfPath(GetParam().Path), GetParam().Id);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DevicePaths,
    ::testing::Values(
        PathCase{ReaderPath, ReaderId}, PathCase{ReaderSecondInterfacePath, ReaderId},
        PathCase{OtherKeyboardPath, desk::TReaderDeviceId{0x046d, 0xc31c}},
        // Wine's keyboard.
        PathCase{
            u"\\\\?\\HID#VID_845E&PID_0002#0&0000&0&0&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}",
            desk::TReaderDeviceId{0x845e, 0x0002}},
        PathCase{u"\\\\?\\hid#vid_0acd&pid_0520&mi_00#7&1a2b#{884b96c3}", ReaderId},
        PathCase{u"HID\\VID_0ACD&PID_0520", ReaderId}, PathCase{Ps2KeyboardPath, std::nullopt},
        PathCase{u"\\\\?\\HID#VID_0ACD&PID_05201#x", std::nullopt},
        PathCase{u"\\\\?\\HID#VID_0ACD&PID_052#x", std::nullopt},
        PathCase{u"\\\\?\\HID#VID_ACD&PID_0520#x", std::nullopt},
        PathCase{u"\\\\?\\HID#VID_0AXD&PID_0520#x", std::nullopt},
        PathCase{u"\\\\?\\HID#VID_0ACD&PID_0520", ReaderId}, PathCase{u"", std::nullopt}));

// Api is declared before Filter, so it is built first; Filter takes it by reference in its
// initializer and would otherwise be handed an unbuilt object.
class ReaderDevices : public ::testing::Test {
protected:
    TFakeRawInput Api;
    TReaderDeviceFilter Filter{ReaderId, Api};
};

// Of three attached keyboards, only the handle whose path carries the reader's VID and PID counts
// as the reader.
TEST_F(ReaderDevices, OnlyTheReadersKeysAreTaken) {
    Api.Plug(Device(1), OtherKeyboardPath);
    Api.Plug(Device(2), ReaderPath);
    Api.Plug(Device(3), Ps2KeyboardPath);
    Filter.FindAttached();
    EXPECT_TRUE(Filter.Connected());
    EXPECT_TRUE(Filter.IsReader(Device(2)));
    EXPECT_FALSE(Filter.IsReader(Device(1)));
    EXPECT_FALSE(Filter.IsReader(Device(3)));
    // Keys a program made (SendInput) come from no device.
    EXPECT_FALSE(Filter.IsReader(nullptr));
}

// Across these tests, DeviceChanged returns true only when Connected() flips. The reader arriving
// turns it on, so the call returns true; another keyboard arriving leaves it as it was, so the
// call returns false.
TEST_F(ReaderDevices, AReaderThatIsNotThereIsWaitedFor) {
    Api.Plug(Device(1), OtherKeyboardPath);
    Filter.FindAttached();
    EXPECT_FALSE(Filter.Connected());
    EXPECT_FALSE(Filter.IsReader(Device(1)));
    Api.Plug(Device(7), ReaderPath);
    EXPECT_TRUE(Filter.DeviceChanged(GIDC_ARRIVAL, Device(7)));
    EXPECT_TRUE(Filter.Connected());
    EXPECT_TRUE(Filter.IsReader(Device(7)));
    // Another keyboard's arrival changes nothing.
    Api.Plug(Device(8), OtherKeyboardPath);
    EXPECT_FALSE(Filter.DeviceChanged(GIDC_ARRIVAL, Device(8)));
    EXPECT_FALSE(Filter.IsReader(Device(8)));
}

// The removal turns Connected off, and the old handle stops being the reader. The replug arrives
// under a new handle, which becomes the reader in its place.
TEST_F(ReaderDevices, AReplugIsFollowedToItsNewHandle) {
    Api.Plug(Device(2), ReaderPath);
    Filter.FindAttached();
    Api.Unplug(Device(2));
    EXPECT_TRUE(Filter.DeviceChanged(GIDC_REMOVAL, Device(2)));
    EXPECT_FALSE(Filter.Connected());
    EXPECT_FALSE(Filter.IsReader(Device(2)));
    Api.Plug(Device(9), ReaderPath);
    EXPECT_TRUE(Filter.DeviceChanged(GIDC_ARRIVAL, Device(9)));
    EXPECT_TRUE(Filter.IsReader(Device(9)));
    EXPECT_FALSE(Filter.IsReader(Device(2)));
    // The removal of a device never seen changes nothing.
    EXPECT_FALSE(Filter.DeviceChanged(GIDC_REMOVAL, Device(40)));
    EXPECT_TRUE(Filter.Connected());
}

// The reader is plugged after FindAttached, with no arrival notice. IsReader is still expected to
// recognise the unseen handle from its path and to mark the reader connected. The later notice
// then changes nothing.
TEST_F(ReaderDevices, AKeyBeforeItsDevicesArrivalNoticeIsNamedThen) {
    Filter.FindAttached();
    Api.Plug(Device(5), ReaderPath);
    EXPECT_TRUE(Filter.IsReader(Device(5)));
    EXPECT_TRUE(Filter.Connected());
    // Its notice then comes: it is already known.
    EXPECT_FALSE(Filter.DeviceChanged(GIDC_ARRIVAL, Device(5)));
}

// Both interfaces carry the reader's id. Removing the first leaves Connected true, so
// DeviceChanged returns false; only the second removal turns it off.
TEST_F(ReaderDevices, AReaderWithTwoKeyboardInterfacesStaysConnectedUntilBothAreGone) {
    Api.Plug(Device(2), ReaderPath);
    Api.Plug(Device(3), ReaderSecondInterfacePath);
    Filter.FindAttached();
    EXPECT_TRUE(Filter.IsReader(Device(3)));
    Api.Unplug(Device(2));
    EXPECT_FALSE(Filter.DeviceChanged(GIDC_REMOVAL, Device(2)));
    EXPECT_TRUE(Filter.Connected());
    Api.Unplug(Device(3));
    EXPECT_TRUE(Filter.DeviceChanged(GIDC_REMOVAL, Device(3)));
    EXPECT_FALSE(Filter.Connected());
}

// The flags of the one keyboard registration and its target.
struct TKeyboardRegistration {
    // Count lets a test tell no keyboard registration (0) from exactly one. Flags and Target come
    // from the last match.
    std::size_t Count = 0;
    DWORD Flags = 0;
    HWND Target = nullptr;
};

// Usage page 1, usage 6 is the HID generic-desktop keyboard. When no registration matches, the
// result stays all zero with a null target.
TKeyboardRegistration KeyboardRegistrationOf(const TRawInputApi& api) {
    TKeyboardRegistration found;
    for (const RAWINPUTDEVICE& device : api.Registered()) {
        if (device.usUsagePage == 1 && device.usUsage == 6) {
            ++found.Count;
            found.Flags = device.dwFlags;
            found.Target = device.hwndTarget;
        }
    }
    return found;
}

// The uses are added in the order listed; Flags is the dwFlags the single keyboard registration
// must end up with.
struct UseCase {
    std::vector<TRawInputUse> Uses;
    DWORD Flags;
};

class OneRegistration : public ::testing::TestWithParam<UseCase> {
protected:
    // Raw Input registrations need a real window as their target. A message-only window (parent
    // HWND_MESSAGE) gives one that is never shown.
    void SetUp() override {
        Window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr);
    }
    void TearDown() override { DestroyWindow(Window); }
    HWND Window = nullptr;
};

// In every order of uses, the fake keeps one keyboard registration aimed at Window. Its flags are
// the union the last use asks for: WindowKeys alone gives 0, and any mix with Reader gives
// Background.
TEST_P(OneRegistration, ServesEveryUseInTheOrderGiven) {
    TFakeRawInput api;
    TRawInputRegistration registration(api, Window);
    for (TRawInputUse use : GetParam().Uses) {
        ASSERT_TRUE(registration.Add(use));
    }
    const TKeyboardRegistration keyboard = KeyboardRegistrationOf(api);
    EXPECT_EQ(keyboard.Count, 1u);
    EXPECT_EQ(keyboard.Flags, GetParam().Flags);
    EXPECT_EQ(keyboard.Target, Window);
    EXPECT_TRUE(registration.IsOurs());
}

// This case goes through Win32RawInput(), so it checks the process's real registration.
TEST_P(OneRegistration, IsTheSystemsToo) {
    TRawInputRegistration registration(Win32RawInput(), Window);
    for (TRawInputUse use : GetParam().Uses) {
        ASSERT_TRUE(registration.Add(use));
    }
    const TKeyboardRegistration keyboard = KeyboardRegistrationOf(Win32RawInput());
    EXPECT_EQ(keyboard.Count, 1u);
    EXPECT_EQ(keyboard.Flags, GetParam().Flags);
    EXPECT_EQ(keyboard.Target, Window);
    EXPECT_TRUE(registration.IsOurs());
    // A removal must carry a null hwndTarget. It clears the keyboard registration so the next
    // parameter starts without one.
    RAWINPUTDEVICE removal{1, 6, RIDEV_REMOVE, nullptr};
    Win32RawInput().Register(removal);
}

// RIDEV_INPUTSINK delivers keys while another window is in front. RIDEV_DEVNOTIFY brings the
// arrival and removal notices the filter follows.
constexpr DWORD Background = RIDEV_INPUTSINK | RIDEV_DEVNOTIFY;

INSTANTIATE_TEST_SUITE_P(
    Uses, OneRegistration,
    ::testing::Values(UseCase{{TRawInputUse::WindowKeys}, 0},
                      UseCase{{TRawInputUse::Reader}, Background},
                      UseCase{{TRawInputUse::WindowKeys, TRawInputUse::Reader}, Background},
                      UseCase{{TRawInputUse::Reader, TRawInputUse::WindowKeys}, Background}));

// The fake keeps one registration per usage pair, so the call with target 0x200 replaces ours.
// EnsureOurs registers again with Background and our window. Once it is ours, a second EnsureOurs
// adds nothing to Calls.
TEST(RawInputRegistration, ARegistrationThatReplacedOursIsReplacedAgain) {
    TFakeRawInput api;
    const HWND ours = reinterpret_cast<HWND>(0x100);
    TRawInputRegistration registration(api, ours);
    ASSERT_TRUE(registration.Add(TRawInputUse::Reader));
    // Another part registers keyboards for itself: the last call wins.
    api.Register({1, 6, 0, reinterpret_cast<HWND>(0x200)});
    EXPECT_FALSE(registration.IsOurs());
    EXPECT_TRUE(registration.EnsureOurs());
    EXPECT_TRUE(registration.IsOurs());
    EXPECT_EQ(KeyboardRegistrationOf(api).Flags, Background);
    EXPECT_EQ(KeyboardRegistrationOf(api).Target, ours);
    // Still ours: nothing is registered again.
    const std::size_t calls = api.Calls.size();
    EXPECT_TRUE(registration.EnsureOurs());
    EXPECT_EQ(api.Calls.size(), calls);
}

// The refused Reader use must leave the object's uses and Flags at the WindowKeys state. The fake
// records no refused registration, so its flags also stay 0.
TEST(RawInputRegistration, ARefusedUseLeavesTheUsesBeforeAsTheyWere) {
    TFakeRawInput api;
    TRawInputRegistration registration(api, reinterpret_cast<HWND>(0x100));
    ASSERT_TRUE(registration.Add(TRawInputUse::WindowKeys));
    api.Refuse = true;
    EXPECT_FALSE(registration.Add(TRawInputUse::Reader));
    EXPECT_TRUE(registration.Has(TRawInputUse::WindowKeys));
    EXPECT_FALSE(registration.Has(TRawInputUse::Reader));
    EXPECT_EQ(registration.Flags(), 0u);
    EXPECT_EQ(KeyboardRegistrationOf(api).Flags, 0u);
}

// Each line is "VVVV:PPPP", two spaces, then the path, ending in CRLF; a path without an id shows
// "----:----". The lines follow the fake's handle-ordered map, here devices 1, 2, 3.
TEST(KeyboardList, ShowsEachKeyboardsIdAndPath) {
    TFakeRawInput api;
    api.Plug(Device(1), OtherKeyboardPath);
    api.Plug(Device(2), ReaderPath);
    api.Plug(Device(3), Ps2KeyboardPath);
    EXPECT_EQ(KeyboardListText(api),
              u"The keyboards Raw Input shows (--reader VVVV:PPPP names one):\r\n\r\n"
              u"046D:C31C  " +
                  OtherKeyboardPath +
                  u"\r\n"
                  u"0ACD:0520  " +
                  ReaderPath +
                  u"\r\n"
                  u"----:----  " +
                  Ps2KeyboardPath + u"\r\n");
    // With no keyboard attached, the list is this single line.
    EXPECT_EQ(KeyboardListText(TFakeRawInput()), u"Raw Input shows no keyboard.\r\n");
}

// This passes only on a system whose Raw Input shows Wine's keyboard. The leading CRLF in the
// search text keeps the match off the header line.
TEST(KeyboardList, OfTheSystemNamesWinesKeyboard) {
    // Under Wine every key comes from one keyboard, VID_845E&PID_0002.
    const std::u16string list = KeyboardListText(Win32RawInput());
    // The failure message copies each UTF-16 unit into a char, so only ASCII paths print as
    // written.
    EXPECT_NE(list.find(u"\r\n845E:0002  \\\\?\\HID#VID_845E&PID_0002"), std::u16string::npos)
        << "keyboards: " << std::string(list.begin(), list.end());
}

} // namespace
} // namespace tolvik::windows::test
