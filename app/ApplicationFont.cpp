#include "app/ApplicationFont.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace tolvik::app {

namespace {

int Register(const QString& path) {
    // Checked first so that a missing file stays quiet rather than warning on the console.
    if (!QFileInfo(path).isReadable()) {
        return -1;
    }
    return QFontDatabase::addApplicationFont(path);
}

} // namespace

TApplicationFont::TApplicationFont(const QString& folder)
    : FId(Register(QDir(folder).filePath(FileName))) {}

TApplicationFont::~TApplicationFont() {
    if (FId != -1) {
        QFontDatabase::removeApplicationFont(FId);
    }
}

} // namespace tolvik::app
