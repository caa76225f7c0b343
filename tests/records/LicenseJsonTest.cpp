#include "records/LicenseJson.h"

#include "cardreader/MagneticStripeReader.h"
#include "cardreader/TextEncoding.h"
#include "records/LicenseJsonWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <string>
#include <vector>

namespace tolvik {
namespace {

std::vector<std::string> Lines(const char* name) {
    std::ifstream file(std::string(TOLVIK_TEST_DATA_DIR "/") + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The swipes are ASCII, as a card reader types them.
TDrivingLicenseInfo Decoded(const std::string& swipe) {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(std::u16string(swipe.begin(), swipe.end()));
    EXPECT_FALSE(reader.TryProcess().has_value()) << swipe;
    EXPECT_EQ(reader.TracksFound(), 3) << swipe;
    return reader.DrivingLicenseInfo();
}

std::string WithoutChecks(std::string line) {
    const std::size_t begin = line.find("\"checks\":{");
    const std::size_t end = line.find("},", begin);
    EXPECT_NE(end, std::string::npos) << line;
    return line.erase(begin, end + 2 - begin);
}

std::string Members(LicenseJsonWriter& license, const TDrivingLicenseInfo& info,
                    const TLicenseChecks* checks) {
    OutputBuffer out;
    JsonWriter writer;
    writer.Reset(out);
    writer.StartObject();
    license.WriteMembers(writer, info, checks);
    writer.EndObject();
    return std::string(Bytes(out));
}

// license-json.expected.jsonl is what tolvik-decode --checks --today 2026-12-16 writes for
// example-swipe.txt, then license-json-swipes.txt (the decoder's tests hold it to them):
// the sample licence, a missing birth date, a name with a quote and a backslash, unknown
// checks. The windows' JSON is the same line, without its line feed.
TEST(LicenseJson, TheDecodersLinesForTheSameSwipes) {
    std::vector<std::string> swipes = Lines("example-swipe.txt");
    ASSERT_EQ(swipes.size(), 1u);
    for (const std::string& swipe : Lines("license-json-swipes.txt")) {
        swipes.push_back(swipe);
    }
    const std::vector<std::string> expected = Lines("license-json.expected.jsonl");
    ASSERT_EQ(expected.size(), swipes.size());
    EXPECT_NE(expected[1].find("{\"birthdate\":null,\"checks\":{\"age\":null,"), std::string::npos);

    const TDate today{2026, 12, 16};
    // One writer for all licences, in both orders: nothing of one stays in the next.
    LicenseJsonWriter shared;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < swipes.size(); ++n) {
            const std::size_t i = pass == 0 ? n : swipes.size() - 1 - n;
            SCOPED_TRACE(swipes[i]);
            const TDrivingLicenseInfo info = Decoded(swipes[i]);
            const TLicenseChecks checks = CheckLicense(info, today);
            EXPECT_EQ(LicenseJson(info, &checks), expected[i]);
            EXPECT_EQ(LicenseJson(info, nullptr), WithoutChecks(expected[i]));
            EXPECT_EQ(Members(shared, info, &checks), expected[i]);
        }
    }
}

std::string Utf8(std::u16string_view text) {
    return ToUtf8(text);
}

// Texts that JSON must escape, in every text of the object: the JSON is valid (strict UTF-8,
// no raw control character) and gives back each text as it was; a crafted card's formulas
// too, with none of the apostrophes a spreadsheet's cells get.
TEST(LicenseJson, EscapedTextsParseBackAsTheyWere) {
    std::u16string controls;
    for (char16_t c = 0; c < 0x20; ++c) {
        controls += c;
    }
    const std::u16string texts[] = {
        u"MR. JOHN \"JJ\" DOE",
        u"\\DOE\\\\JOHN\\",
        u"JOHN\tDOE\t",
        u"\"\\\t\"",
        controls,
        std::u16string(u"A\0B", 3),
        u"\x7f\x80\x9b\u2028\u2029 </script>",
        u"นาย ใจดี \U0001F600",
        u"",
        u"=1+2 JOHN DOE",
        u";=1 JOHN DOE, =2\t@3\r\n-4; \"+5\"",
    };
    LicenseJsonWriter shared;
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(Utf8(text)));
        TDrivingLicenseInfo info;
        info.CID = text + u"1";
        info.SEX = text + u"2";
        info.BIRTHDATE = {1987, 5, 15};
        info.OWNERNAME = text;
        info.DRIVING_TYPE = text + u"3";
        info.DRIVING_NO = text + u"4";
        info.EXPIRE_DATE = text + u"5";
        info.ISSUE_BY = text + u"6";
        info.COUNTRY = text + u"7";
        const TLicenseChecks checks{TCidCheck::WrongCheckDigit, TExpiryCheck::ExpiresThisMonth, -1};
        const std::string json = LicenseJson(info, &checks);
        for (const char c : json) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << json;
        }
        // The code tables' texts are kept between licences: the same JSON twice.
        EXPECT_EQ(Members(shared, info, &checks), json);
        EXPECT_EQ(Members(shared, info, &checks), json);

        rapidjson::Document document;
        document.Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), json.size());
        ASSERT_FALSE(document.HasParseError())
            << rapidjson::GetParseError_En(document.GetParseError()) << " at "
            << document.GetErrorOffset() << ": " << json;
        ASSERT_TRUE(document.IsObject());
        EXPECT_EQ(document.MemberCount(), 11u);
        const std::pair<const char*, const std::u16string*> strings[] = {
            {"cid", &info.CID},
            {"country", &info.COUNTRY},
            {"driving_no", &info.DRIVING_NO},
            {"driving_type", &info.DRIVING_TYPE},
            {"expire_date", &info.EXPIRE_DATE},
            {"issue_by", &info.ISSUE_BY},
            {"ownername", &info.OWNERNAME},
            {"sex", &info.SEX},
        };
        for (const auto& [key, value] : strings) {
            ASSERT_TRUE(document.HasMember(key)) << key;
            const rapidjson::Value& parsed = document[key];
            ASSERT_TRUE(parsed.IsString()) << key;
            EXPECT_EQ(std::string(parsed.GetString(), parsed.GetStringLength()), Utf8(*value))
                << key;
        }
        EXPECT_STREQ(document["birthdate"].GetString(), "1987-05-15");
        EXPECT_STREQ(document["status"].GetString(), "ok");
        EXPECT_EQ(document["checks"]["age"].GetInt(), -1);
        EXPECT_STREQ(document["checks"]["cid"].GetString(), "invalid");
        EXPECT_STREQ(document["checks"]["expiry"].GetString(), "expires_this_month");
    }
}

// Half of a surrogate pair keeps its value as its escape (as the decoder writes it, in
// RapidJSON's upper-case digits); a whole pair stays raw UTF-8.
TEST(LicenseJson, LoneSurrogatesAsTheirEscapes) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    const std::pair<std::u16string, std::string> cases[] = {
        {std::u16string{u'A', high, u'B', low, high, low}, "A\\uD83DB\\uDE00\xF0\x9F\x98\x80"},
        {std::u16string{high}, "\\uD83D"},
        {std::u16string{low, high}, "\\uDE00\\uD83D"},
        {std::u16string{high, high, low, low}, "\\uD83D\xF0\x9F\x98\x80\\uDE00"},
        {std::u16string{u'\t', high, u'"'}, "\\t\\uD83D\\\""},
    };
    for (const auto& [name, written] : cases) {
        SCOPED_TRACE(written);
        TDrivingLicenseInfo info;
        info.OWNERNAME = name;
        info.SEX = name;
        const std::string json = LicenseJson(info, nullptr);
        EXPECT_NE(json.find("\"ownername\":\"" + written + "\",\"sex\":\"" + written +
                            "\",\"status\":\"ok\"}"),
                  std::string::npos)
            << json;
    }
}

} // namespace
} // namespace tolvik
