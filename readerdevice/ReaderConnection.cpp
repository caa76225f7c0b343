/*
 * Keeps a named card reader's event nodes open and grabbed across unplugging, replugging and
 * delays in permissions. Candidates turns the name into nodes. Look opens and grabs those not yet
 * open, storing each in FOpen with its own ReaderKeySwipes, or records it in FPending with a retry
 * time when another program holds it or access is not yet given. The caller polls PollDescriptors
 * with TimeoutMs and then calls Dispatch. Dispatch reads every open device, drops those gone,
 * calls Look again after a watch change, a lost device or a due retry, and then reports changes in
 * connection and holding.
 */
#include "readerdevice/ReaderConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tolvik::readerdevice {

namespace {

// udev sets a new node's access shortly after it appears: so long is a node that may not be
// opened tried again.
constexpr auto PermissionWait = std::chrono::seconds(5);
constexpr auto PermissionRetry = std::chrono::milliseconds(100);
// A reader held by another program is taken as soon as that one lets go, within so long.
constexpr auto BusyRetry = std::chrono::seconds(1);

// What the user is told of a swipe that lost keys: the system dropped them, or they reached
// another program, or the reader went away half-way.
constexpr const char* LostMessage = "a swipe lost keys: swipe again";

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

void ReaderConnection::TellLost() const {
    Tell(LostMessage);
    if (FEvents.lost) {
        FEvents.lost();
    }
}

// Called with the state from before a change, so the callback fires only when Connected() differs
// from it.
void ReaderConnection::TellConnection(bool was) {
    if (was != Connected() && FEvents.connection) {
        FEvents.connection(Connected());
    }
}

std::vector<std::string> ReaderConnection::Candidates() const {
    std::vector<std::string> nodes;
    switch (FName.kind) {
    // Every node with the id and keyboard keys is a candidate, and each is opened and read.
    case ReaderDeviceName::Kind::Usb:
        for (const InputDevice& device : ListInputDevices(FPaths)) {
            if (device.id == FName.id && device.keyboard) {
                nodes.push_back(device.node);
            }
        }
        break;
    case ReaderDeviceName::Kind::ByIdLink: {
        // The link is resolved anew at each Look, so after a replug it gives whatever node it
        // points at by then.
        const std::string sysname = EventSysname(FName.path);
        if (!sysname.empty()) {
            nodes.push_back((std::filesystem::path(FPaths.dev) / "input" / sysname).string());
        }
        break;
    }
    case ReaderDeviceName::Kind::EventNode: {
        const std::string sysname = std::filesystem::path(FName.path).filename().string();
        // FNodeId is learnt at the first successful grab; until then, any device on that number is
        // accepted.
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
    // At start, problems come back through problem rather than as messages; only Waiting is told
    // here.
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
    // Missing is returned only for an event node named at start; a USB id or link with no node yet
    // waits. Connected is provisional and becomes Waiting below when nothing was opened.
    StartStatus status =
        nodes.empty()
            ? (FName.kind == ReaderDeviceName::Kind::EventNode && starting ? StartStatus::Missing
                                                                           : StartStatus::Waiting)
            : StartStatus::Connected;
    if (status == StartStatus::Missing) {
        problem = FName.text + ": " + std::strerror(ENOENT);
    }
    std::string busy; // at start: the first node another program holds
    for (const std::string& node : nodes) {
        // Nodes already open are left alone, so Look may be called again at any time.
        if (FOpen.contains(node)) {
            continue;
        }
        std::unique_ptr<EventDevice> device = EventDevice::Open(node);
        // errno is saved right after Open, before TryGrab or a message can change it.
        const int error = errno;
        if (device) {
            const EventDevice::GrabStatus grab = device->TryGrab();
            if (grab == EventDevice::GrabStatus::Failed) {
                const int grabError = errno;
                const std::string why = node + " cannot be held: " + std::strerror(grabError);
                if (grabError == EBUSY) {
                    // Closed for now, and tried again until the other program lets go.
                    Pending& pending = FPending[node];
                    // Turning busy after another kind of refusal resets told, so the busy message
                    // is given once for each spell of being held.
                    if (!std::exchange(pending.busy, true)) {
                        pending.told = false;
                    }
                    // Pushed a second ahead each time the node is still held, so TimeoutMs wakes
                    // the loop to try again.
                    pending.retry = Clock::now() + BusyRetry;
                    // At start the caller tells it.
                    if (starting && busy.empty()) {
                        busy = FName.text + ": " + why;
                    }
                    // Told once for each spell and never at start, where the caller reports busy
                    // instead.
                    if (!std::exchange(pending.told, true) && !starting) {
                        Tell(why + "; trying again every second");
                    }
                    continue;
                }
                // Other grab failures end Start; later, they are only told, and the node stays
                // closed until the next Look.
                if (starting) {
                    problem = FName.text + ": " + why;
                    return StartStatus::Failed;
                }
                Tell(why);
                continue;
            }
            // The id is recorded so that Candidates refuses a different device that later gets the
            // same event number.
            if (FName.kind == ReaderDeviceName::Kind::EventNode) {
                FNodeId = device->Id();
            }
            FPending.erase(node);
            if (!starting) {
                Tell("connected (" + node + ")");
            }
            // Each open node gets its own swipe assembler, so the keys of two nodes never mix in
            // one line.
            FOpen.emplace(node, OpenDevice{std::move(device), ReaderKeySwipes(FUsLayout)});
            continue;
        }
        if (error == ENOENT || error == ENODEV) {
            continue; // gone again
        }
        if (starting) {
            problem = FName.text + ": " + node + ": " + std::strerror(error);
            // At start, a node that cannot be opened ends Start: EACCES or EPERM as NoAccess,
            // anything else as Failed.
            return IsAccessError(error) ? StartStatus::NoAccess : StartStatus::Failed;
        }
        // Later, the pending entry keeps the deadline of its first refusal; an entry that was busy
        // starts afresh with a new deadline and told cleared.
        auto [pending, added] =
            FPending.try_emplace(node, Pending{.until = Clock::now() + PermissionWait});
        if (std::exchange(pending->second.busy, false)) {
            pending->second = Pending{.until = Clock::now() + PermissionWait};
        }
        pending->second.retry.reset();
        // E.g. a node refused with EACCES at time t is retried at about t+100 ms, t+200 ms and so
        // on; once t+5 s has passed, the refusal is told once and retry stays empty until the
        // watch or another retry calls Look again.
        if (IsAccessError(error) && Clock::now() < pending->second.until) {
            pending->second.retry = Clock::now() + PermissionRetry;
        } else if (!std::exchange(pending->second.told, true)) {
            Tell(node + " cannot be opened: " + std::strerror(error));
        }
    }
    // Busy is returned even when another node opened, so that the caller reports the held node.
    if (!busy.empty()) {
        problem = busy;
        return StartStatus::Busy;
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
    // The watch is polled only when it has a descriptor; -1 means none.
    if (FWatch && FWatch->Descriptor() >= 0) {
        descriptors.push_back(pollfd{FWatch->Descriptor(), POLLIN, 0});
    }
    return descriptors;
}

bool ReaderConnection::HeldElsewhere() const {
    return std::any_of(FPending.begin(), FPending.end(),
                       [](const auto& pending) { return pending.second.busy; });
}

// The earliest retry of any pending node sets the wait; -1, meaning no timeout, when no retry is
// set.
int ReaderConnection::TimeoutMs() const {
    std::optional<Clock::time_point> first;
    for (const auto& [node, pending] : FPending) {
        if (pending.retry && (!first || *pending.retry < *first)) {
            first = pending.retry;
        }
    }
    if (!first) {
        return -1;
    }
    // Rounded up: woken before the time, Dispatch would find nothing due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*first - Clock::now());
    // A retry already past gives 0, a poll without waiting.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
}

bool ReaderConnection::RetryDue() const {
    const Clock::time_point now = Clock::now();
    return std::any_of(FPending.begin(), FPending.end(), [now](const auto& pending) {
        return pending.second.retry && *pending.second.retry <= now;
    });
}

bool ReaderConnection::ReadDevice(OpenDevice& open) {
    EventDevice::KeyEvents events;
    // Each key goes to this node's assembler, and a completed swipe or a lost line is reported as
    // it happens, in the device's event order.
    events.key = [this, &open](unsigned code, int value, bool held) {
        switch (open.keys.Key(code, value, held)) {
        case ReaderKeySwipes::Outcome::None:
            break;
        case ReaderKeySwipes::Outcome::Swipe:
            if (FEvents.swipe) {
                FEvents.swipe(open.keys.Swipe());
            }
            break;
        case ReaderKeySwipes::Outcome::Lost:
            TellLost();
            break;
        }
    };
    // A drop, and the resync after it, bring the assembler's record of which keys are down in step
    // with the kernel.
    events.lost = [&open] { open.keys.Dropped(); };
    events.resync = [&open](unsigned code, bool down) { open.keys.Resync(code, down); };
    const EventDevice::ReadStatus status = open.device->Read(events);
    if (status == EventDevice::ReadStatus::Drained) {
        return true;
    }
    // Saved before CutShort and Tell can change errno.
    const int error = errno;
    // What was typed of the line is gone with the device; the next opening starts anew.
    if (open.keys.CutShort()) {
        TellLost();
    }
    Tell(open.device->Node() +
         (status == EventDevice::ReadStatus::Gone
              ? std::string(" unplugged; waiting for it")
              : " cannot be read: " + std::string(std::strerror(error)) + "; waiting for it"));
    return false;
}

void ReaderConnection::Dispatch() {
    const bool was = Connected();
    const bool wasHeld = HeldElsewhere();
    bool look = false;
    // erase returns the next element, so each open node is read once per Dispatch even while nodes
    // are removed.
    for (auto it = FOpen.begin(); it != FOpen.end();) {
        if (ReadDevice(it->second)) {
            ++it;
        } else {
            it = FOpen.erase(it);
            look = true; // a link or id may name another node already
        }
    }
    // TakeChanges drains the watch at every Dispatch, so its descriptor does not stay readable and
    // wake poll again at once.
    if (FWatch && FWatch->TakeChanges()) {
        look = true;
    }
    if (RetryDue()) {
        look = true;
    }
    if (look) {
        // After start, problems are told through messages, so the status and problem text are not
        // needed here.
        std::string unused;
        Look(false, unused);
    }
    TellConnection(was);
    // The value from before reading is compared with the value now, so the callback fires only
    // when some node starts or stops being held by another program.
    if (wasHeld != HeldElsewhere() && FEvents.heldElsewhere) {
        FEvents.heldElsewhere(HeldElsewhere());
    }
}

} // namespace tolvik::readerdevice
