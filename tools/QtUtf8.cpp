/*
 * Appends UTF-16 text to the output buffer as UTF-8, in the bytes QString::toUtf8 gives. Text with
 * a lone surrogate half is converted by toUtf8 itself; any other text is encoded straight into the
 * buffer.
 */
#include "tools/QtUtf8.h"

#include "cardreader/TextEncoding.h"

#include <QStringEncoder>
#include <QStringView>

namespace tolvik {

void AppendQtUtf8(OutputBuffer& out, std::u16string_view text) {
    const QStringView view(text.data(), static_cast<qsizetype>(text.size()));
    if (HasLoneSurrogate(text)) {
        // Qt's encoder writes U+FFFD for it where toUtf8 writes '?'; rare enough to allocate.
        const QByteArray bytes = view.toUtf8();
        AppendBytes(out,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // The worst case is reserved in the buffer, then the unused tail is popped.
    const auto space = static_cast<std::size_t>(encoder.requiredSpace(view.size()));
    char* const begin = out.Push(space);
    char* const end = encoder.appendToBuffer(begin, view);
    out.Pop(space - static_cast<std::size_t>(end - begin));
}

} // namespace tolvik
