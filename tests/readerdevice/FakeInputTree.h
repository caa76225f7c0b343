#pragma once

// A sysfs and /dev of input devices in a temporary folder, as the kernel lays them out.

#include "readerdevice/InputDevices.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tolvik::readerdevice::test {

// Every key from Esc to S, and more: what a keyboard (and a reader) declares.
inline constexpr const char* KeyboardKeys = "7 0 0 0 fffffffffffffffe";
inline constexpr const char* MouseKeys = "1f0000 0 0 0 0";

class FakeInputTree {
public:
    FakeInputTree() {
        char pattern[] = "/tmp/tolvik-input-XXXXXX";
        FRoot = ::mkdtemp(pattern);
        std::filesystem::create_directories(FRoot / "sys/class/input");
        std::filesystem::create_directories(FRoot / "dev/input");
    }
    ~FakeInputTree() { std::filesystem::remove_all(FRoot); }
    FakeInputTree(const FakeInputTree&) = delete;
    FakeInputTree& operator=(const FakeInputTree&) = delete;

    InputPaths Paths() const { return {(FRoot / "sys").string(), (FRoot / "dev").string()}; }
    std::filesystem::path Root() const { return FRoot; }

    // eventN of a device with that id, name and key bitmap; its node a plain file.
    void Add(int number, const char* vendor, const char* product, const std::string& name,
             const char* keys = KeyboardKeys) {
        const std::string sysname = "event" + std::to_string(number);
        const std::filesystem::path device = FRoot / "sys/class/input" / sysname / "device";
        std::filesystem::create_directories(device / "id");
        std::filesystem::create_directories(device / "capabilities");
        Write(device / "id/vendor", vendor);
        Write(device / "id/product", product);
        Write(device / "name", name);
        Write(device / "capabilities/key", keys);
        Write(FRoot / "dev/input" / sysname, "");
    }

    void Link(const std::string& link, int number) {
        std::filesystem::create_directories(FRoot / "dev/input/by-id");
        std::filesystem::create_symlink("../event" + std::to_string(number),
                                        FRoot / "dev/input/by-id" / link);
    }

    void Remove(int number) {
        const std::string sysname = "event" + std::to_string(number);
        std::filesystem::remove_all(FRoot / "sys/class/input" / sysname);
        std::filesystem::remove(FRoot / "dev/input" / sysname);
    }

private:
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file) << text << '\n';
    }

    std::filesystem::path FRoot;
};

} // namespace tolvik::readerdevice::test
