#include "app/platform/X11RawKeys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>
#include <bitset>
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
    X11RawKeys(RawKeyPredicate take, QObject* parent) : QObject(parent), FTake(std::move(take)) {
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
        QObject* focus = QGuiApplication::focusObject();
        if (press) {
            // A held key repeats as presses: each one counts.
            FTaken[key->detail] = focus != nullptr && FTake(focus, key->detail, key->state);
        }
        if (!FTaken[key->detail])
            return false;
        if (!press)
            FTaken[key->detail] = false;
        if (focus != nullptr) {
            QCoreApplication::postEvent(
                focus, new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown,
                                     Modifiers(key->state), key->detail, 0, key->state, QString()));
        }
        return true;
    }

private:
    RawKeyPredicate FTake;
    std::bitset<256> FTaken; // keys whose press went this way, until their release
};

} // namespace

std::unique_ptr<QObject> CreateX11RawKeys(RawKeyPredicate take, QObject* parent) {
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface too, without a connection.
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11RawKeys>(std::move(take), parent);
}

} // namespace tolvik::platform
