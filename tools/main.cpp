// tolvik-decode: decodes swipe texts from files or standard input.
#include "tools/DecodeCommand.h"
#include "tools/StandardDescriptors.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    // First of all: nothing may take the number of a closed standard descriptor.
    tolvik::HoldClosedStandardDescriptors();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvik-decode"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVIK_VERSION));
    return tolvik::RunDecodeCommand(QCoreApplication::arguments());
}
