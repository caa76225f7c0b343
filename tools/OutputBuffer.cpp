/*
 * Helpers that append to the shared output buffer: raw bytes, decimal numbers and UTF-16 text as
 * UTF-8. Text without a lone surrogate half is encoded straight into the buffer. Text with one
 * goes through QStringView::toUtf8, so that its bytes match that function's.
 */
#include "tools/OutputBuffer.h"

#include <QStringEncoder>
#include <QStringView>
#include <charconv>
#include <cstring>

namespace tolvik {

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

void AppendBytes(OutputBuffer& out, std::string_view bytes) {
    std::memcpy(out.Push(bytes.size()), bytes.data(), bytes.size());
}

void AppendNumber(OutputBuffer& out, std::int64_t number) {
    // 24 characters hold any int64: the longest is its minimum, 20 characters with the sign.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    AppendBytes(out, std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high half followed by a low half is a pair, and both are skipped.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

void AppendUtf8(OutputBuffer& out, std::u16string_view text) {
    const QStringView view(text.data(), static_cast<qsizetype>(text.size()));
    if (HasLoneSurrogate(text)) {
        // Qt's encoder writes U+FFFD for it where toUtf8 writes '?'; rare enough to allocate.
        const QByteArray bytes = view.toUtf8();
        AppendBytes(out,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // Push reserves the encoder's worst case and Pop gives back the unused tail: e.g. with 9 bytes
    // reserved and 4 written, 5 are popped.
    const auto space = static_cast<std::size_t>(encoder.requiredSpace(view.size()));
    char* const begin = out.Push(space);
    char* const end = encoder.appendToBuffer(begin, view);
    out.Pop(space - static_cast<std::size_t>(end - begin));
}

} // namespace tolvik
