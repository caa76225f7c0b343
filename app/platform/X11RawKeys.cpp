#include "app/platform/X11RawKeys.h"

#include "app/platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <array>
#include <xcb/xcb.h>

namespace tolvik::platform {

namespace {

Qt::KeyboardModifiers Modifiers(uint16_t state) {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, (state & XCB_MOD_MASK_SHIFT) != 0);
    modifiers.setFlag(Qt::ControlModifier, (state & XCB_MOD_MASK_CONTROL) != 0);
    modifiers.setFlag(Qt::AltModifier, (state & XCB_MOD_MASK_1) != 0);
    modifiers.setFlag(Qt::MetaModifier, (state & XCB_MOD_MASK_4) != 0);
    return modifiers;
}

class X11RawKeys final : public QObject, public QAbstractNativeEventFilter {
public:
    X11RawKeys(RawKeyRoute route, QObject* parent) : QObject(parent), FRoute(std::move(route)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11RawKeys() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* generic = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = generic->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        const bool press = type == XCB_KEY_PRESS;
        QPointer<QObject>& taken = FTaken[key->detail];
        if (press) {
            // A held key repeats as presses: each one is routed, also while nothing has the
            // focus (a window blocked by a dialog, a dialog just closed).
            taken = FRoute(QGuiApplication::focusObject(), key->detail, key->state);
        }
        if (taken.isNull())
            return false;
        QCoreApplication::postEvent(
            taken, new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown,
                                 Modifiers(key->state), key->detail, 0, key->state, QString()));
        if (!press)
            taken = nullptr;
        return true;
    }

private:
    RawKeyRoute FRoute;
    // Where each key's press went, until its release.
    std::array<QPointer<QObject>, 256> FTaken;
};

} // namespace

std::unique_ptr<QObject> CreateX11RawKeys(RawKeyRoute route, QObject* parent) {
    if (!X11Connection())
        return nullptr;
    return std::make_unique<X11RawKeys>(std::move(route), parent);
}

} // namespace tolvik::platform
