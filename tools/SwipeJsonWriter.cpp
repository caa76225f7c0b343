#include "tools/SwipeJsonWriter.h"

#include "cardreader/DecimalDigits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <cassert>
#include <cstring>
#include <iterator>

namespace tolvik {

namespace {

// Whether RapidJSON may write the text otherwise than Qt: it writes control characters with
// upper-case hex digits (\u001F, Qt: \u001f) and fails on half of a surrogate pair (Qt
// writes it as \udXXX). One pass without branches, for the common text that has neither.
bool MayDifferFromQt(std::u16string_view text) {
    bool suspect = false;
    for (const char16_t c : text) {
        suspect |= (c < 0x20) | ((c & 0xF800) == 0xD800);
    }
    return suspect;
}

bool HasControlCharacter(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c < 0x20) {
            return true;
        }
    }
    return false;
}

// The text as Qt's JSON writer writes a string, quotes included.
QByteArray QtJsonString(std::u16string_view text) {
    const QString string(reinterpret_cast<const QChar*>(text.data()),
                         static_cast<qsizetype>(text.size()));
    // A document holds an array or object: write ["..."] and take the brackets off.
    const QByteArray array = QJsonDocument(QJsonArray{string}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

void SwipeJsonWriter::Writer::PlainString(std::string_view text) {
    Prefix(rapidjson::kStringType);
    os_->Put('"');
    std::memcpy(os_->Push(text.size()), text.data(), text.size());
    os_->Put('"');
    EndValue(true);
}

void SwipeJsonWriter::Writer::WrittenString(std::string_view json) {
    Prefix(rapidjson::kStringType);
    std::memcpy(os_->Push(json.size()), json.data(), json.size());
    EndValue(true);
}

void SwipeJsonWriter::Key(std::string_view key) {
    assert(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos);
    if (FWriter.InOuterObject()) {
        assert(FLastKey < key && "the swipe's keys are written in sorted order");
        FLastKey = key;
    }
    FWriter.PlainString(key);
}

void SwipeJsonWriter::String(std::u16string_view text) {
    if (MayDifferFromQt(text) && (HasControlCharacter(text) || HasLoneSurrogate(text))) {
        const QByteArray json = QtJsonString(text);
        FWriter.WrittenString(
            std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
        return;
    }
    FWriter.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void SwipeJsonWriter::Text(std::string_view key, std::u16string_view text) {
    Key(key);
    String(text);
}

void SwipeJsonWriter::CodeText(std::string_view key, std::u16string_view text, Repeat& last) {
    Key(key);
    if (last.valid && last.text == text) {
        FWriter.WrittenString(last.json);
        return;
    }
    const std::size_t begin = FOut->GetSize();
    String(text);
    // The string starts at its quote: the ':' before it belongs to the key.
    const std::string_view written(FOut->GetString() + begin, FOut->GetSize() - begin);
    last.text.assign(text);
    last.json.assign(written.substr(written.find('"')));
    last.valid = true;
}

void SwipeJsonWriter::Status(std::string_view status) {
    Key("status");
    FWriter.PlainString(status);
}

void SwipeJsonWriter::BirthDate(std::string_view key, const TDate& date) {
    Key(key);
    if (date == MissingDate) {
        FWriter.Null();
        return;
    }
    // The reader's dates are valid (years 1 to 9999) or the missing date; the buffer still
    // holds any three numbers.
    char text[32];
    char* const end = text + std::size(text);
    char* begin = WriteDigitsBefore(end, unsigned(date.Day), 2);
    *--begin = '-';
    begin = WriteDigitsBefore(begin, unsigned(date.Month), 2);
    *--begin = '-';
    begin = WriteDigitsBefore(begin, unsigned(date.Year), 4);
    FWriter.PlainString(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

void SwipeJsonWriter::Tracks(std::string_view key, const TCardData& card) {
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

void SwipeJsonWriter::Checks(std::string_view key, const TLicenseChecks& checks) {
    Key(key);
    FWriter.StartObject();
    FLastKey = {}; // the keys of the inner object
    Key("age");
    if (checks.Age) {
        FWriter.Int(*checks.Age);
    } else {
        FWriter.Null();
    }
    Key("cid");
    FWriter.PlainString(checks.Cid == TCidCheck::Valid ? "valid" : "invalid");
    Key("expiry");
    switch (checks.Expiry) {
    case TExpiryCheck::Valid:
        FWriter.PlainString("valid");
        break;
    case TExpiryCheck::ExpiresThisMonth:
        FWriter.PlainString("expires_this_month");
        break;
    case TExpiryCheck::Expired:
        FWriter.PlainString("expired");
        break;
    case TExpiryCheck::Unknown:
        FWriter.Null();
        break;
    }
    FWriter.EndObject();
    FLastKey = key;
}

void SwipeJsonWriter::OkObject(const TDrivingLicenseInfo& info, const TLicenseChecks* checks) {
    BirthDate("birthdate", info.BIRTHDATE);
    if (checks != nullptr) {
        Checks("checks", *checks);
    }
    Text("cid", info.CID);
    CodeText("country", info.COUNTRY, FCountry);
    Text("driving_no", info.DRIVING_NO);
    CodeText("driving_type", info.DRIVING_TYPE, FDrivingType);
    Text("expire_date", info.EXPIRE_DATE);
    CodeText("issue_by", info.ISSUE_BY, FIssueBy);
    Text("ownername", info.OWNERNAME);
    CodeText("sex", info.SEX, FSex);
    Status("ok");
}

void SwipeJsonWriter::AppendLine(OutputBuffer& out, const SwipeOutcome& outcome,
                                 const TTolvikMagneticStripeReader& reader, bool withTracks,
                                 const TLicenseChecks* checks) {
    FWriter.Reset(out);
    FOut = &out;
    FLastKey = {};
    FWriter.StartObject();
    switch (outcome.status) {
    case SwipeOutcome::Status::Ok:
        OkObject(reader.DrivingLicenseInfo(), checks);
        break;
    case SwipeOutcome::Status::Incomplete:
        Key("missing_track");
        FWriter.Int(outcome.missingTrack);
        Status("incomplete");
        withTracks = false; // its tracks are not all this swipe's
        break;
    case SwipeOutcome::Status::Error:
        Text("error", outcome.error);
        Status("error");
        break;
    }
    if (withTracks) {
        Tracks("tracks", reader.CardData());
    }
    FWriter.EndObject();
    out.Put('\n');
}

} // namespace tolvik
