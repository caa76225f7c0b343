#include "readerdevice/ReaderConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tolvik::readerdevice {

namespace {

// udev sets a new node's access shortly after it appears: so long is a node that may not be
// opened tried again.
constexpr auto PermissionWait = std::chrono::seconds(5);
constexpr int RetryMs = 100;

bool IsAccessError(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace

ReaderConnection::ReaderConnection(ReaderDeviceName name, InputPaths paths,
                                   std::unique_ptr<DeviceWatch> watch,
                                   const desk::TReaderKeyTable& usLayout, ReaderEvents events)
    : FName(std::move(name)), FPaths(std::move(paths)), FWatch(std::move(watch)),
      FUsLayout(usLayout), FEvents(std::move(events)) {}

ReaderConnection::~ReaderConnection() = default;

void ReaderConnection::Tell(const std::string& message) const {
    if (FEvents.message) {
        FEvents.message(FName.text + ": " + message);
    }
}

void ReaderConnection::TellConnection(bool was) {
    if (was != Connected() && FEvents.connection) {
        FEvents.connection(Connected());
    }
}

std::vector<std::string> ReaderConnection::Candidates() const {
    std::vector<std::string> nodes;
    switch (FName.kind) {
    case ReaderDeviceName::Kind::Usb:
        for (const InputDevice& device : ListInputDevices(FPaths)) {
            if (device.id == FName.id && device.keyboard) {
                nodes.push_back(device.node);
            }
        }
        break;
    case ReaderDeviceName::Kind::ByIdLink: {
        const std::string sysname = EventSysname(FName.path);
        if (!sysname.empty()) {
            nodes.push_back((std::filesystem::path(FPaths.dev) / "input" / sysname).string());
        }
        break;
    }
    case ReaderDeviceName::Kind::EventNode: {
        const std::string sysname = std::filesystem::path(FName.path).filename().string();
        const std::optional<UsbId> id = EventNodeUsbId(FPaths, sysname);
        // Another device on the same number after a replug is not the reader.
        if (id && (!FNodeId || *id == *FNodeId)) {
            nodes.push_back(FName.path);
        }
        break;
    }
    }
    return nodes;
}

ReaderConnection::StartStatus ReaderConnection::Start(std::string& problem) {
    const StartStatus status = Look(true, problem);
    if (status == StartStatus::Waiting) {
        Tell(FName.kind == ReaderDeviceName::Kind::Usb ? "no such device; waiting for it"
                                                       : "not there; waiting for it");
    }
    return status;
}

ReaderConnection::StartStatus ReaderConnection::Look(bool starting, std::string& problem) {
    const std::vector<std::string> nodes = Candidates();
    // Nodes gone are forgotten: a new one of that number is new.
    for (auto it = FPending.begin(); it != FPending.end();) {
        it = std::find(nodes.begin(), nodes.end(), it->first) == nodes.end() ? FPending.erase(it)
                                                                             : std::next(it);
    }
    StartStatus status =
        nodes.empty()
            ? (FName.kind == ReaderDeviceName::Kind::EventNode && starting ? StartStatus::Missing
                                                                           : StartStatus::Waiting)
            : StartStatus::Connected;
    if (status == StartStatus::Missing) {
        problem = FName.text + ": " + std::strerror(ENOENT);
    }
    for (const std::string& node : nodes) {
        if (FOpen.contains(node)) {
            continue;
        }
        std::unique_ptr<EventDevice> device = EventDevice::Open(node);
        const int error = errno;
        if (device) {
            const EventDevice::GrabStatus grab = device->TryGrab();
            if (grab == EventDevice::GrabStatus::Failed) {
                const std::string why = node + " cannot be held: " + std::strerror(errno);
                if (starting) {
                    problem = FName.text + ": " + why;
                    return StartStatus::Failed;
                }
                Tell(why);
                continue;
            }
            if (FName.kind == ReaderDeviceName::Kind::EventNode) {
                FNodeId = device->Id();
            }
            FPending.erase(node);
            if (!starting) {
                Tell("connected (" + node + ")");
            }
            FOpen.emplace(node, OpenDevice{std::move(device), ReaderKeySwipes(FUsLayout)});
            continue;
        }
        if (error == ENOENT || error == ENODEV) {
            continue; // gone again
        }
        if (starting) {
            problem = FName.text + ": " + node + ": " + std::strerror(error);
            return IsAccessError(error) ? StartStatus::NoAccess : StartStatus::Failed;
        }
        auto [pending, added] = FPending.try_emplace(node, Pending{Clock::now() + PermissionWait});
        if (!IsAccessError(error) || (Clock::now() >= pending->second.until)) {
            if (!pending->second.reported) {
                pending->second.reported = true;
                Tell(node + " cannot be opened: " + std::strerror(error));
            }
        }
    }
    if (FOpen.empty() && status == StartStatus::Connected) {
        status = StartStatus::Waiting;
    }
    return status;
}

std::vector<pollfd> ReaderConnection::PollDescriptors() const {
    std::vector<pollfd> descriptors;
    for (const auto& [node, open] : FOpen) {
        descriptors.push_back(pollfd{open.device->Descriptor(), POLLIN, 0});
    }
    if (FWatch && FWatch->Descriptor() >= 0) {
        descriptors.push_back(pollfd{FWatch->Descriptor(), POLLIN, 0});
    }
    return descriptors;
}

int ReaderConnection::TimeoutMs() const {
    const bool retrying = std::any_of(FPending.begin(), FPending.end(),
                                      [](const auto& pending) { return !pending.second.reported; });
    return retrying ? RetryMs : -1;
}

bool ReaderConnection::ReadDevice(OpenDevice& open) {
    const EventDevice::ReadStatus status =
        open.device->Read([this, &open](unsigned code, int value, bool resync) {
            if (resync) {
                open.keys.Resync(code, value);
                return;
            }
            switch (open.keys.Key(code, value)) {
            case ReaderKeySwipes::Outcome::None:
                break;
            case ReaderKeySwipes::Outcome::Swipe:
                if (FEvents.swipe) {
                    FEvents.swipe(open.keys.Swipe());
                }
                break;
            case ReaderKeySwipes::Outcome::LostKeys:
                Tell("a swipe lost keys (the system dropped its events) and is not read");
                break;
            }
        });
    if (status == EventDevice::ReadStatus::Drained) {
        return true;
    }
    Tell(open.device->Node() +
         (status == EventDevice::ReadStatus::Gone
              ? std::string(" unplugged; waiting for it")
              : " cannot be read: " + std::string(std::strerror(errno)) + "; waiting for it"));
    return false;
}

void ReaderConnection::Dispatch() {
    const bool was = Connected();
    bool look = false;
    for (auto it = FOpen.begin(); it != FOpen.end();) {
        if (ReadDevice(it->second)) {
            ++it;
        } else {
            it = FOpen.erase(it);
            look = true; // a link or id may name another node already
        }
    }
    if (FWatch && FWatch->TakeChanges()) {
        look = true;
    }
    if (TimeoutMs() >= 0) {
        look = true;
    }
    if (look) {
        std::string unused;
        Look(false, unused);
    }
    TellConnection(was);
}

} // namespace tolvik::readerdevice
