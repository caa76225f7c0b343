#include "app/StyleManager.h"

#include "app/BuildInfo.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>

namespace tolvik::app {

namespace {

const QString StylesFolder = QStringLiteral(":/styles");

QString ReadStyleSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Calls visit(name, sheet) for each embedded style until it returns true.
template <typename Visit> void ForEachStyle(Visit visit) {
    QDirIterator it(StylesFolder, {QStringLiteral("*.qss")}, QDir::Files);
    while (it.hasNext()) {
        const QString sheet = ReadStyleSheet(it.next());
        const QString name = TStyleManager::DeclaredName(sheet);
        if (!name.isEmpty() && visit(name, sheet)) {
            return;
        }
    }
}

} // namespace

QString TStyleManager::DeclaredName(const QString& styleSheet) {
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*/\*\s*Style:\s*(.*?)\s*\*/)"));
    const QRegularExpressionMatch match = declaration.match(styleSheet);
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList TStyleManager::StyleNames() {
    QStringList names;
    // Returning false keeps the walk going over every file, so a name declared twice is listed
    // twice.
    ForEachStyle([&](const QString& name, const QString&) {
        names << name;
        return false;
    });
    return names;
}

std::optional<QString> TStyleManager::FindStyleSheet(const QString& name) {
    std::optional<QString> found;
    ForEachStyle([&](const QString& declared, const QString& sheet) {
        // Case is ignored, and the first file that matches wins.
        if (declared.compare(name, Qt::CaseInsensitive) == 0) {
            found = sheet;
            return true;
        }
        return false;
    });
    return found;
}

bool TStyleManager::TrySetStyle(const QString& name, bool showErrorDialog) {
    const std::optional<QString> sheet = FindStyleSheet(name);
    if (sheet) {
        // Replaces the application's whole style sheet.
        qApp->setStyleSheet(*sheet);
        return true;
    }
    if (showErrorDialog) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral(TOLVIK_PRODUCT_NAME),
                        QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Close);
        // Modal: runs its own event loop until the box is closed.
        box.exec();
    }
    return false;
}

} // namespace tolvik::app
