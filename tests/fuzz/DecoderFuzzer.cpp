// Feeds arbitrary bytes to the command-line decoder's line reader and output: every line
// of output is a JSON object with a "status", one per non-empty input line, in order, with
// the status the reader gives that swipe on its own, and byte for byte the line that Qt's
// JSON classes write for that swipe (as the decoder once wrote it, through Qt). Lines are
// split and decoded as Qt's QString::fromUtf8 does, as the decoder once read them.
//
// Input: one options byte (bits 0-3: the line reader's chunk size less one, for a second
// read in small chunks; bit 4: --tracks), then the bytes of the input file.
#include "cardreader/ConvertError.h"
#include "cardreader/Date.h"
#include "cardreader/MagneticStripeReader.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/tools/MemoryInput.h"
#include "tools/DecodeRun.h"
#include "tools/OutputChannel.h"
#include "tools/SwipeLineReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

using namespace tolvik;
using tolvik::fuzz::Check;

namespace {

// The non-empty lines of the input: split at LF, CR LF and a lone CR, each decoded as
// UTF-8. Written as a walk that remembers the previous byte.
QList<QString> ReferenceLines(const QByteArray& bytes) {
    QList<QString> lines;
    QByteArray line;
    bool afterCr = false;
    for (const char c : bytes) {
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (c == '\n' || c == '\r') {
            if (!line.isEmpty()) {
                lines.append(QString::fromUtf8(line));
            }
            line.clear();
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty()) {
        lines.append(QString::fromUtf8(line));
    }
    return lines;
}

QList<QString> ReadAllLines(const QByteArray& bytes, std::size_t chunkSize) {
    MemoryInput buffer(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    SwipeLineReader reader(buffer, chunkSize);
    QList<QString> lines;
    std::u16string line;
    while (reader.ReadLine(line)) {
        lines.append(QString::fromStdU16String(line));
    }
    Check(!reader.Failed(), "line reader failed on a buffer");
    return lines;
}

// How the library alone ends the swipe, on a reader of its own.
QString ReferenceStatus(const QString& swipe) {
    TTolvikMagneticStripeReader reader;
    bool decoded = false;
    reader.SetOnReadCardSuccess(
        [&decoded](TTolvikMagneticStripeReader&, const TDrivingLicenseInfo&) { decoded = true; });
    reader.SetRawText(swipe.toStdU16String());
    try {
        reader.Process();
    } catch (const EConvertError&) {
        return QStringLiteral("error");
    }
    return decoded ? QStringLiteral("ok") : QStringLiteral("incomplete");
}

// The swipe's line as Qt's JSON classes write it, from a reader of its own: what the decoder
// wrote before its own JSON writer, keys sorted by Qt.
QByteArray QtJsonLine(const QString& swipe, bool withTracks) {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(swipe.toStdU16String());
    QJsonObject object;
    try {
        reader.Process();
    } catch (const EConvertError& error) {
        object.insert(QLatin1String("status"), QLatin1String("error"));
        object.insert(QLatin1String("error"), QString::fromStdU16String(error.Message()));
    }
    if (object.isEmpty() && reader.TracksFound() < 3) {
        object.insert(QLatin1String("status"), QLatin1String("incomplete"));
        object.insert(QLatin1String("missing_track"), reader.TracksFound() + 1);
        withTracks = false;
    } else if (object.isEmpty()) {
        const TDrivingLicenseInfo& info = reader.DrivingLicenseInfo();
        object.insert(QLatin1String("status"), QLatin1String("ok"));
        const std::pair<const char*, const std::u16string*> texts[] = {
            {"cid", &info.CID},
            {"sex", &info.SEX},
            {"ownername", &info.OWNERNAME},
            {"driving_type", &info.DRIVING_TYPE},
            {"driving_no", &info.DRIVING_NO},
            {"expire_date", &info.EXPIRE_DATE},
            {"issue_by", &info.ISSUE_BY},
            {"country", &info.COUNTRY},
        };
        for (const auto& [key, text] : texts) {
            object.insert(QLatin1String(key), QString::fromStdU16String(*text));
        }
        const TDate& birth = info.BIRTHDATE;
        object.insert(QLatin1String("birthdate"),
                      birth == MissingDate
                          ? QJsonValue(QJsonValue::Null)
                          : QJsonValue(QString::asprintf("%04d-%02d-%02d", birth.Year, birth.Month,
                                                         birth.Day)));
    }
    if (withTracks) {
        QJsonArray tracks;
        const TCardData& card = reader.CardData();
        for (const TTrackData* track : {&card.TrackData1, &card.TrackData2, &card.TrackData3}) {
            QJsonArray fields;
            for (const std::u16string& field : *track) {
                fields.append(QString::fromStdU16String(field));
            }
            tracks.append(fields);
        }
        object.insert(QLatin1String("tracks"), tracks);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// What was written to a memory file.
QByteArray Contents(int fd) {
    QByteArray bytes;
    const off_t size = lseek(fd, 0, SEEK_END);
    bytes.resize(static_cast<qsizetype>(size));
    Check(pread(fd, bytes.data(), static_cast<size_t>(size), 0) == size, "reading the output");
    return bytes;
}

void CheckObject(const QJsonObject& object, const QString& expectedStatus, bool withTracks) {
    const QString status = object.value(QLatin1String("status")).toString();
    Check(status == expectedStatus, "status differs from the library's outcome");
    if (status == QLatin1String("ok")) {
        for (const char* key : {"cid", "sex", "ownername", "driving_type", "driving_no",
                                "expire_date", "issue_by", "country"}) {
            Check(object.value(QLatin1String(key)).isString(), "a licence text is missing");
        }
        const QJsonValue birth = object.value(QLatin1String("birthdate"));
        Check(birth.isNull() || birth.toString().size() == 10, "birthdate is not a date or null");
    } else if (status == QLatin1String("incomplete")) {
        const int track = object.value(QLatin1String("missing_track")).toInt();
        Check(track >= 1 && track <= 3, "missing_track out of range");
    } else {
        Check(object.value(QLatin1String("error")).toString() ==
                  QString::fromStdU16String(SDateEncodeError),
              "an error other than the date error");
    }
    if (withTracks && status != QLatin1String("incomplete")) {
        const QJsonArray tracks = object.value(QLatin1String("tracks")).toArray();
        Check(tracks.size() == 3, "tracks is not three arrays");
        for (const QJsonValue& track : tracks) {
            Check(track.toArray().size() == 4, "a track is not four fields");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TFuzzInput header(data, size);
    const std::uint8_t options = header.Byte();
    const QByteArray bytes = size > 0 ? QByteArray(reinterpret_cast<const char*>(data) + 1,
                                                   static_cast<qsizetype>(size - 1))
                                      : QByteArray();

    const QList<QString> expected = ReferenceLines(bytes);
    // The decoding below reads in the default chunks; here a line end may fall anywhere.
    Check(ReadAllLines(bytes, (options & 15) + 1) == expected,
          "line reader in small chunks differs from the reference split");

    static const int outFd = memfd_create("tolvik-fuzz-out", 0);
    static const int errFd = memfd_create("tolvik-fuzz-err", 0);
    Check(outFd >= 0 && errFd >= 0, "memfd_create");
    Check(ftruncate(outFd, 0) == 0 && ftruncate(errFd, 0) == 0, "ftruncate");
    lseek(outFd, 0, SEEK_SET);
    lseek(errFd, 0, SEEK_SET);
    {
        const OutputChannel out(outFd, "output");
        const OutputChannel err(errFd, "messages");
        MemoryInput input(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        DecodeOptions decodeOptions;
        decodeOptions.tracks = options & 16;
        DecodeRun run(decodeOptions, out, err);
        Check(run.DecodeInput(input, "fuzz"), "decoding a buffer failed");
    }

    const QByteArray output = Contents(outFd);
    Check(output.isEmpty() || output.endsWith('\n'), "output does not end with a line feed");
    const QList<QByteArray> lines =
        output.isEmpty() ? QList<QByteArray>() : output.chopped(1).split('\n');
    Check(lines.size() == expected.size(), "one JSON object per non-empty input line");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Check(QString::fromUtf8(lines[i]).toUtf8() == lines[i], "output line is not UTF-8");
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(lines[i], &error);
        Check(error.error == QJsonParseError::NoError && document.isObject(),
              "output line is not a JSON object");
        CheckObject(document.object(), ReferenceStatus(expected[i]), options & 16);
        Check(lines[i] == QtJsonLine(expected[i], options & 16),
              "output line differs from what Qt's JSON classes write");
    }
    return 0;
}
