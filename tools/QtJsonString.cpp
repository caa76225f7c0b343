#include "tools/QtJsonString.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

namespace tolvik {

void AppendQtJsonString(OutputBuffer& out, std::u16string_view text) {
    const QString string(reinterpret_cast<const QChar*>(text.data()),
                         static_cast<qsizetype>(text.size()));
    // A document holds an array or object: write ["..."] and take the brackets off.
    const QByteArray array = QJsonDocument(QJsonArray{string}).toJson(QJsonDocument::Compact);
    AppendBytes(
        out, std::string_view(array.constData() + 1, static_cast<std::size_t>(array.size()) - 2));
}

} // namespace tolvik
