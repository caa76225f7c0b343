#include "app/platform/X11KeyTyper.h"

#include "app/platform/SpareKeyPlan.h"
#include "app/platform/X11Connection.h"
#include "app/platform/X11FocusWindow.h"
#include "app/platform/X11SpareKeys.h"
#include "app/platform/X11TypingKeymap.h"
#include "app/platform/XcbReply.h"

#include <QGuiApplication>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace tolvik::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One thing typed: a character, a key by its keysym, or a pause.
struct Stroke {
    enum class Kind { Character, Keysym, Delay };
    Kind What = Kind::Character;
    char32_t Character = 0;
    uint32_t Keysym = 0;
    int DelayMs = 0;
};

std::vector<Stroke> Strokes(const std::vector<desk::TTypeKey>& keys) {
    std::vector<Stroke> strokes;
    for (const desk::TTypeKey& key : keys) {
        switch (key.Kind) {
        case desk::TTypeKey::TKind::Text:
            for (std::size_t i = 0; i < key.Text.size(); ++i) {
                char32_t c = key.Text[i];
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < key.Text.size() &&
                    key.Text[i + 1] >= 0xDC00 && key.Text[i + 1] < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (key.Text[++i] - 0xDC00);
                }
                strokes.push_back(Stroke{Stroke::Kind::Character, c, 0, 0});
            }
            break;
        case desk::TTypeKey::TKind::Tab:
            strokes.push_back(Stroke{Stroke::Kind::Keysym, 0, XKB_KEY_Tab, 0});
            break;
        case desk::TTypeKey::TKind::Enter:
            strokes.push_back(Stroke{Stroke::Kind::Keysym, 0, XKB_KEY_Return, 0});
            break;
        case desk::TTypeKey::TKind::Escape:
            strokes.push_back(Stroke{Stroke::Kind::Keysym, 0, XKB_KEY_Escape, 0});
            break;
        case desk::TTypeKey::TKind::Delay:
            strokes.push_back(Stroke{Stroke::Kind::Delay, 0, 0, key.DelayMs});
            break;
        }
    }
    return strokes;
}

std::u16string Quoted(char32_t c) {
    std::u16string text = u"'";
    if (c >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(c);
    }
    return text + u"'";
}

bool IsWaylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (display != nullptr && *display != '\0') ||
           (session != nullptr && std::strcmp(session, "wayland") == 0);
}

// Whether the window is one of this application's own: its main window or a dialog.
bool IsOwnWindow(uint32_t window) {
    for (QWindow* own : QGuiApplication::allWindows()) {
        if (own->handle() != nullptr && own->winId() == window) {
            return true;
        }
    }
    return false;
}

class X11KeyTyper final : public desk::TKeyTyper {
public:
    X11KeyTyper(xcb_connection_t* connection, int32_t deviceId, desk::TWindowThread& windowThread)
        : FConnectionOwner(connection), FConnection(connection), FDeviceId(deviceId),
          FWindowThread(windowThread),
          FRoot(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
          FWindowFocus(connection), FTypingFocus(connection), FSpareKeys(connection),
          FWayland(IsWaylandSession()) {
        FThread = std::thread([this] { Run(); });
    }

    ~X11KeyTyper() override {
        {
            const std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }

    desk::TTypeTarget FocusTarget() override {
        const X11FocusWindow focus = FWindowFocus.Read();
        desk::TTypeTarget target;
        if (focus.Window == 0) {
            // On a Wayland session no X window has the focus while a Wayland program has it:
            // the root stands for that program, which Type cannot reach.
            target.Window = FWayland ? FRoot : 0;
            return target;
        }
        target.Window = focus.Window;
        target.Title = focus.Title;
        target.Ours = IsOwnWindow(focus.Window);
        return target;
    }

    void Type(const desk::TTypeTarget& target, std::vector<desk::TTypeKey> keys, int delayMs,
              std::function<void(const desk::TTypingOutcome&)> done) override {
        {
            const std::lock_guard lock(FMutex);
            FJobs.push_back(Job{target, std::move(keys), delayMs, std::move(done)});
        }
        FWake.notify_all();
    }

private:
    struct Job {
        desk::TTypeTarget Target;
        std::vector<desk::TTypeKey> Keys;
        int DelayMs = 0;
        std::function<void(const desk::TTypingOutcome&)> Done;
    };

    void Run() {
        FSpareKeys.RecoverAfterCrash();
        DropEvents();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
                if (FStop) {
                    return;
                }
                job = std::move(FJobs.front());
                FJobs.pop_front();
            }
            const desk::TTypingOutcome outcome = TypeJob(job);
            DropEvents();
            if (Stopping()) {
                return; // the desk is going: nobody to tell
            }
            FWindowThread.Post([done = std::move(job.Done), outcome] { done(outcome); });
        }
    }

    bool Stopping() {
        const std::lock_guard lock(FMutex);
        return FStop;
    }

    // Waits, or less when the typer is stopped: false then.
    bool Pause(Clock::time_point until) {
        std::unique_lock lock(FMutex);
        return !FWake.wait_until(lock, until, [this] { return FStop; });
    }
    bool Pause(int ms) { return Pause(Clock::now() + milliseconds(ms)); }

    desk::TTypingOutcome TypeJob(const Job& job) {
        using desk::TTypingEnd;
        if (job.Target.Window == FRoot) {
            return {TTypingEnd::Unreachable,
                    u"the program in front is not an X program (on Wayland, keys are typed into "
                    u"X programs only)"};
        }
        const std::vector<Stroke> strokes = Strokes(job.Keys);
        std::optional<X11TypingKeymap> keymap =
            X11TypingKeymap::Read(FConnection, FDeviceId, FContext);
        if (!keymap) {
            return {TTypingEnd::Failed, u"the keyboard's map could not be read"};
        }
        std::vector<char32_t> lacking(strokes.size(), 0);
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            if (strokes[i].What == Stroke::Kind::Character && !keymap->Find(strokes[i].Character)) {
                lacking[i] = strokes[i].Character;
            }
        }
        // The same key codes for every batch: those mapped for one are spare for the next.
        const std::vector<uint8_t> spare = keymap->SpareKeyCodes();
        const std::optional<std::vector<SpareKeyBatch>> batches =
            PlanSpareKeys(lacking, spare.size());
        if (!batches) {
            return {TTypingEnd::Failed, u"the keyboard has no key free for the characters its "
                                        u"layout lacks"};
        }

        // Stretches of the strokes, each typed under one map: up to the first batch the
        // layout's own, then each batch's.
        std::vector<std::size_t> starts{0};
        for (const SpareKeyBatch& batch : *batches) {
            if (batch.First != 0) {
                starts.push_back(batch.First);
            }
        }
        const bool firstMapped = !batches->empty() && (*batches)[0].First == 0;
        desk::TTypingOutcome outcome{TTypingEnd::Typed, {}};
        bool typedOne = false;
        Clock::time_point lastKey = Clock::now();
        for (std::size_t stretch = 0; stretch < starts.size(); ++stretch) {
            const std::size_t from = starts[stretch];
            const std::size_t to =
                stretch + 1 < starts.size() ? starts[stretch + 1] : strokes.size();
            const std::size_t batch = firstMapped ? stretch : stretch - 1;
            if (firstMapped || stretch > 0) {
                if (FSpareKeys.Mapped() && !Pause(lastKey + milliseconds(SpareKeysRestoreMs))) {
                    break;
                }
                if (!MapBatch((*batches)[batch], spare)) {
                    outcome = {TTypingEnd::Failed, u"the keyboard's map could not be changed"};
                    break;
                }
                if (!Pause(SpareKeysSettleMs)) {
                    break;
                }
                keymap = X11TypingKeymap::Read(FConnection, FDeviceId, FContext);
                if (!keymap) {
                    outcome = {TTypingEnd::Failed, u"the keyboard's map could not be read"};
                    break;
                }
            }
            // Every key of the stretch found before its first is typed: a character the
            // keyboard cannot type stops the typing before it begins, not halfway.
            std::vector<KeyStroke> keys(to - from);
            for (std::size_t i = from; i < to && outcome.End == TTypingEnd::Typed; ++i) {
                if (strokes[i].What != Stroke::Kind::Delay) {
                    const std::optional<KeyStroke> key = Find(*keymap, strokes[i], outcome);
                    keys[i - from] = key.value_or(KeyStroke{});
                }
            }
            for (std::size_t i = from; i < to && outcome.End == TTypingEnd::Typed; ++i) {
                if (strokes[i].What == Stroke::Kind::Delay) {
                    if (!Pause(strokes[i].DelayMs)) {
                        return Restored(outcome, lastKey);
                    }
                    continue;
                }
                if (typedOne && !Pause(job.DelayMs)) {
                    return Restored(outcome, lastKey);
                }
                if (!ReadyFor(*keymap, job.Target.Window, outcome)) {
                    break;
                }
                Press(keys[i - from], keymap->ShiftKey());
                typedOne = true;
                lastKey = Clock::now();
            }
            if (outcome.End != TTypingEnd::Typed) {
                break;
            }
        }
        return Restored(outcome, lastKey);
    }

    // The key that types a stroke, or nothing, with the outcome that says so.
    static std::optional<KeyStroke> Find(const X11TypingKeymap& keymap, const Stroke& stroke,
                                         desk::TTypingOutcome& outcome) {
        const std::optional<KeyStroke> key = stroke.What == Stroke::Kind::Character
                                                 ? keymap.Find(stroke.Character)
                                                 : keymap.FindKeysym(stroke.Keysym);
        if (key && (!key->Shift || keymap.ShiftKey() != 0)) {
            return key;
        }
        if (stroke.What != Stroke::Kind::Character) {
            outcome = {desk::TTypingEnd::Failed,
                       u"the keyboard has no key for Tab, Enter or Escape"};
        } else {
            // A letter's capital (ß's) where Caps Lock makes every key of it type that.
            outcome = {desk::TTypingEnd::Failed,
                       u"the keyboard cannot type " + Quoted(stroke.Character) +
                           (keymap.CapsLocked() ? u" while Caps Lock is on" : u"")};
        }
        return std::nullopt;
    }

    bool MapBatch(const SpareKeyBatch& batch, const std::vector<uint8_t>& spare) {
        std::map<uint8_t, SpareKeysyms> keys;
        for (std::size_t k = 0; k < batch.Keys.size(); ++k) {
            const char32_t first = batch.Keys[k][0];
            const char32_t second = batch.Keys[k][1] != 0 ? batch.Keys[k][1] : first;
            keys[spare[k]] = SpareKeysyms{xkb_utf32_to_keysym(first), xkb_utf32_to_keysym(second)};
        }
        return FSpareKeys.Map(keys);
    }

    // The spare keys given back, a settle time after the last key: also when stopped, as the
    // keys typed last are still to be read under their map.
    desk::TTypingOutcome Restored(desk::TTypingOutcome outcome, Clock::time_point lastKey) {
        if (FSpareKeys.Mapped()) {
            std::this_thread::sleep_until(lastKey + milliseconds(SpareKeysRestoreMs));
            if (!FSpareKeys.Restore() && outcome.End == desk::TTypingEnd::Typed) {
                outcome = {desk::TTypingEnd::Failed, u"the keyboard's map could not be given back"};
            }
        }
        return outcome;
    }

    // Before a key: the focus still on the target, and no modifier held on a keyboard (waited
    // for). False, with the outcome, when the key is not to be typed.
    bool ReadyFor(const X11TypingKeymap& keymap, uint32_t target, desk::TTypingOutcome& outcome) {
        const Clock::time_point until = Clock::now() + milliseconds(ModifierWaitMs);
        for (;;) {
            if (FTypingFocus.ReadWindow() != target) {
                outcome = {desk::TTypingEnd::FocusMoved, {}};
                return false;
            }
            if (!ModifierHeld(keymap)) {
                return true;
            }
            if (Clock::now() >= until) {
                outcome = {desk::TTypingEnd::ModifierHeld, {}};
                return false;
            }
            if (!Pause(10)) {
                return false;
            }
        }
    }

    bool ModifierHeld(const X11TypingKeymap& keymap) {
        const XcbReply<xcb_query_keymap_reply_t> down(
            xcb_query_keymap_reply(FConnection, xcb_query_keymap(FConnection), nullptr));
        if (!down) {
            return false;
        }
        for (const uint8_t code : keymap.ModifierKeyCodes()) {
            if ((down->keys[code / 8] >> (code % 8)) & 1) {
                return true;
            }
        }
        return false;
    }

    void Press(KeyStroke key, uint8_t shiftKey) {
        const auto fake = [this](uint8_t type, uint8_t code) {
            xcb_test_fake_input(FConnection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        if (key.Shift) {
            fake(XCB_KEY_PRESS, shiftKey);
        }
        fake(XCB_KEY_PRESS, key.KeyCode);
        fake(XCB_KEY_RELEASE, key.KeyCode);
        if (key.Shift) {
            fake(XCB_KEY_RELEASE, shiftKey);
        }
        xcb_flush(FConnection);
    }

    // The server's notices to every client (a keyboard map changed) and errors: nothing here
    // waits for them.
    void DropEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
            std::free(event);
        }
    }

    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    struct Unref {
        void operator()(xkb_context* context) const { xkb_context_unref(context); }
    };
    // Gone last, after everything that uses it.
    std::unique_ptr<xcb_connection_t, Disconnect> FConnectionOwner;
    xcb_connection_t* FConnection;
    int32_t FDeviceId;
    desk::TWindowThread& FWindowThread;
    uint32_t FRoot;
    X11FocusReader FWindowFocus; // on the window's thread
    X11FocusReader FTypingFocus; // on the typer's
    X11SpareKeys FSpareKeys;
    bool FWayland;
    std::unique_ptr<xkb_context, Unref> FContextOwner{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    xkb_context* FContext = FContextOwner.get();
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<Job> FJobs;
    bool FStop = false;
    std::thread FThread;
};

} // namespace

std::unique_ptr<desk::TKeyTyper> CreateX11KeyTyper(desk::TWindowThread& windowThread,
                                                   const std::string& display,
                                                   std::string& problem) {
    if (X11Connection() == nullptr) {
        problem = "--type needs an X server or XWayland";
        return nullptr;
    }
    xcb_connection_t* connection =
        xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        problem = "--type: the X display could not be opened";
        return nullptr;
    }
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        xcb_disconnect(connection);
        problem = "--type: the X server lacks the XTEST extension";
        return nullptr;
    }
    const int32_t deviceId = xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                         XKB_X11_MIN_MINOR_XKB_VERSION,
                                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                                                         nullptr, nullptr, nullptr, nullptr)
                                 ? xkb_x11_get_core_keyboard_device_id(connection)
                                 : -1;
    if (deviceId < 0) {
        xcb_disconnect(connection);
        problem = "--type: the X server lacks the XKB extension";
        return nullptr;
    }
    return std::make_unique<X11KeyTyper>(connection, deviceId, windowThread);
}

} // namespace tolvik::platform
