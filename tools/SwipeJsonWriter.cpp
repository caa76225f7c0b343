#include "tools/SwipeJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <cassert>
#include <cstring>
#include <iterator>

namespace tolvik {

namespace {

// Whether RapidJSON writes the text otherwise than Qt: it writes control characters with
// upper-case hex digits (\u001F, Qt: \u001f) and fails on half of a surrogate pair (Qt writes
// it as \udXXX). Quotes, backslashes and everything else come out alike.
bool RapidJsonDiffersFromQt(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c < 0x20) {
            return true;
        }
    }
    return HasLoneSurrogate(text);
}

// The text as Qt's JSON writer writes a string, quotes included.
QByteArray QtJsonString(std::u16string_view text) {
    const QString string(reinterpret_cast<const QChar*>(text.data()),
                         static_cast<qsizetype>(text.size()));
    // A document holds an array or object: write ["..."] and take the brackets off.
    const QByteArray array = QJsonDocument(QJsonArray{string}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Decimal digits of value, at least width of them, written backwards before end; returns
// where they start. At most 10 digits for any value.
char16_t* WriteDigits(char16_t* end, unsigned value, int width) {
    do {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
        --width;
    } while (value > 0 || width > 0);
    return end;
}

rapidjson::SizeType Length(std::u16string_view text) {
    return static_cast<rapidjson::SizeType>(text.size());
}

} // namespace

void SwipeJsonWriter::Writer::WrittenString(std::string_view json) {
    Prefix(rapidjson::kStringType);
    std::memcpy(os_->Push(json.size()), json.data(), json.size());
    EndValue(true);
}

void SwipeJsonWriter::Key(std::u16string_view key) {
    assert(FLastKey < key && "keys are written in sorted order");
    FLastKey = key;
    FWriter.Key(key.data(), Length(key));
}

void SwipeJsonWriter::Text(std::u16string_view key, std::u16string_view text) {
    Key(key);
    String(text);
}

void SwipeJsonWriter::String(std::u16string_view text) {
    if (RapidJsonDiffersFromQt(text)) {
        const QByteArray json = QtJsonString(text);
        FWriter.WrittenString(
            std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    } else {
        FWriter.String(text.data(), Length(text));
    }
}

void SwipeJsonWriter::BirthDate(std::u16string_view key, const TDate& date) {
    Key(key);
    if (date == MissingDate) {
        FWriter.Null();
        return;
    }
    // The reader's dates are valid (years 1 to 9999) or the missing date; the buffer still
    // holds any three numbers.
    char16_t text[32];
    char16_t* const end = text + std::size(text);
    char16_t* begin = WriteDigits(end, unsigned(date.Day), 2);
    *--begin = u'-';
    begin = WriteDigits(begin, unsigned(date.Month), 2);
    *--begin = u'-';
    begin = WriteDigits(begin, unsigned(date.Year), 4);
    FWriter.String(begin, static_cast<rapidjson::SizeType>(end - begin));
}

void SwipeJsonWriter::Tracks(std::u16string_view key, const TCardData& card) {
    Key(key);
    FWriter.StartArray();
    for (const TTrackData* track : {&card.TrackData1, &card.TrackData2, &card.TrackData3}) {
        FWriter.StartArray();
        for (const std::u16string& field : *track) {
            String(field);
        }
        FWriter.EndArray();
    }
    FWriter.EndArray();
}

void SwipeJsonWriter::OkObject(const TDrivingLicenseInfo& info) {
    BirthDate(u"birthdate", info.BIRTHDATE);
    Text(u"cid", info.CID);
    Text(u"country", info.COUNTRY);
    Text(u"driving_no", info.DRIVING_NO);
    Text(u"driving_type", info.DRIVING_TYPE);
    Text(u"expire_date", info.EXPIRE_DATE);
    Text(u"issue_by", info.ISSUE_BY);
    Text(u"ownername", info.OWNERNAME);
    Text(u"sex", info.SEX);
    Text(u"status", u"ok");
}

void SwipeJsonWriter::AppendLine(OutputBuffer& out, const SwipeOutcome& outcome,
                                 const TTolvikMagneticStripeReader& reader, bool withTracks) {
    FWriter.Reset(out);
    FLastKey = {};
    FWriter.StartObject();
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok:
        OkObject(reader.DrivingLicenseInfo());
        break;
    case SwipeOutcome::Status::Incomplete:
        Key(u"missing_track");
        FWriter.Int(outcome.missingTrack);
        Text(u"status", u"incomplete");
        withTracks = false; // its tracks are not all this swipe's
        break;
    case SwipeOutcome::Status::Error:
        Text(u"error", outcome.error);
        Text(u"status", u"error");
        break;
    }
    if (withTracks) {
        Tracks(u"tracks", reader.CardData());
    }
    FWriter.EndObject();
    out.Put('\n');
}

} // namespace tolvik
