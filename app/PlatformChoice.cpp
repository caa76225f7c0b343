/*
 * Decides from the environment and arguments whether to force Qt's xcb platform before the
 * application object exists, and sets QT_QPA_PLATFORM when it should.
 */
#include "app/PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>

namespace tolvik::app {

namespace {

bool IsSet(const char* value) {
    // Null and empty both count as unset.
    return value != nullptr && *value != '\0';
}

bool HasPlatformArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // The option counts with one or two dashes, either as a word of its own or joined with
        // "="; argv[0] is skipped.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0 ||
            std::strncmp(argv[i], "--platform=", 11) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ShouldAskForX11(const char* waylandDisplay, const char* display, const char* qpaPlatform,
                     int argc, const char* const* argv) {
    return IsSet(waylandDisplay) && IsSet(display) && !IsSet(qpaPlatform) &&
           !HasPlatformArgument(argc, argv);
}

void AskForX11OnWayland(int argc, const char* const* argv) {
    if (ShouldAskForX11(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                        std::getenv("QT_QPA_PLATFORM"), argc, argv)) {
        // Qt reads this variable when the GUI application is constructed, so this must run before
        // that.
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

} // namespace tolvik::app
