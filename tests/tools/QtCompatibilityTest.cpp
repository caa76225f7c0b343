// The decoder once wrote through Qt, and its bytes and messages stay what Qt made them: each
// part that took Qt's place is held to the Qt function it replaced, over many inputs.
#include "cardreader/TextEncoding.h"
#include "records/OutputBuffer.h"
#include "tools/CommandLineParser.h"
#include "tools/DecodeCommand.h"
#include "tools/DecoderJsonString.h"
#include "tools/PrintableCharacter.h"

#include <QChar>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <random>

using namespace tolvik;

namespace {

std::string Hex(std::string_view bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size())).toHex(' ').toStdString();
}

std::string Hex(std::u16string_view text) {
    std::string hex;
    for (const char16_t c : text) {
        hex += QString::number(c, 16).rightJustified(4, u'0').toStdString() + ' ';
    }
    return hex;
}

// Bytes where UTF-8 decoders differ: ASCII, continuations, the leads of each length and those
// of overlong, surrogate and too large forms, bytes UTF-8 never holds, a byte order mark.
std::string RandomBytes(std::mt19937& random) {
    static const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8A, 0x9F, 0xA0, 0xBF,
                                                0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEE,
                                                0xEF, 0xBB, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFF};
    std::string bytes(random() % 12, '\0');
    for (char& byte : bytes) {
        byte = char(random() % 3 == 0 ? random() % 256
                                      : interesting[random() % std::size(interesting)]);
    }
    if (random() % 8 == 0) {
        bytes.insert(0, "\xEF\xBB\xBF");
    }
    return bytes;
}

// Code units where UTF-16 writers differ: ASCII, controls, quotes, backslashes, Thai, both
// halves of surrogate pairs, alone and together, and the rest of the plane.
std::u16string RandomText(std::mt19937& random) {
    static const char16_t interesting[] = {0x00,   0x08,   0x09,   0x0A,   0x0C,   0x0D,   0x1B,
                                           0x1F,   u' ',   u'"',   u'\\',  u'A',   0x7F,   0x80,
                                           0x9B,   0x7FF,  0x800,  0x0E01, 0xD800, 0xD83D, 0xDBFF,
                                           0xDC00, 0xDE00, 0xDFFF, 0xFEFF, 0xFFFD, 0xFFFF};
    std::u16string text(random() % 10, u'\0');
    for (char16_t& c : text) {
        c = random() % 3 == 0 ? char16_t(random() % 0x10000)
                              : interesting[random() % std::size(interesting)];
    }
    return text;
}

// As the decoder held its texts for Qt (fromStdU16String would drop a leading U+FEFF).
QString AsQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

std::u16string OursFromUtf8(std::string_view bytes) {
    std::u16string text;
    AssignUtf16(text, bytes);
    return text;
}

std::u16string QtsFromUtf8(std::string_view bytes) {
    // As the decoder read its lines: each line on its own.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()))))
        .toStdU16String();
}

TEST(AsQtDid, Utf8DecodingOfEveryTwoBytesAndRandomLines) {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const char pair[] = {char(first), char(second)};
            const std::string_view bytes(pair, 2);
            ASSERT_EQ(Hex(OursFromUtf8(bytes)), Hex(QtsFromUtf8(bytes))) << Hex(bytes);
        }
    }
    std::mt19937 random(26);
    for (int i = 0; i < 50000; ++i) {
        const std::string bytes = RandomBytes(random);
        ASSERT_EQ(Hex(OursFromUtf8(bytes)), Hex(QtsFromUtf8(bytes))) << Hex(bytes);
    }
}

TEST(AsQtDid, Utf8OfTheSummariesWithQuestionMarksForLoneHalves) {
    std::mt19937 random(26);
    for (int i = 0; i < 50000; ++i) {
        const std::u16string text = RandomText(random);
        std::string ours(3 * text.size(), '\0');
        ours.resize(WriteUtf8(ours.data(), text, LoneSurrogateAs::QuestionMark));
        const QByteArray qts = AsQString(text).toUtf8();
        ASSERT_EQ(Hex(ours), Hex(std::string_view(qts.constData(), std::size_t(qts.size()))))
            << Hex(text);
    }
}

TEST(AsQtDid, JsonStringsOfRareTexts) {
    std::mt19937 random(26);
    for (int i = 0; i < 50000; ++i) {
        const std::u16string text = RandomText(random);
        OutputBuffer ours;
        AppendDecoderJsonString(ours, text);
        const QByteArray array =
            QJsonDocument(QJsonArray{AsQString(text)}).toJson(QJsonDocument::Compact);
        ASSERT_EQ(Hex(Bytes(ours)),
                  Hex(std::string_view(array.constData() + 1, std::size_t(array.size()) - 2)))
            << Hex(text);
    }
}

TEST(AsQtDid, PrintableCharactersOfEveryCodePoint) {
    for (char32_t c = 0; c <= 0x110000; ++c) {
        ASSERT_EQ(IsPrintable(c), QChar::isPrint(c)) << std::hex << unsigned(c);
    }
}

// The decoder's command line read by QCommandLineParser as it was, and by ours.
struct QtReading {
    bool ok;
    std::string error;
    std::vector<std::string> set;    // the options given, by their first name
    std::vector<std::string> values; // of those with values, "name=value"
    std::vector<std::string> positional;
    bool operator==(const QtReading&) const = default;
};

void PrintTo(const QtReading& r, std::ostream* os) {
    *os << (r.ok ? "ok" : "error '" + r.error + "'") << " set:" << testing::PrintToString(r.set)
        << " values:" << testing::PrintToString(r.values)
        << " positional:" << testing::PrintToString(r.positional);
}

// The decoder's options, as they were given to Qt's parser.
void AddDecodeOptions(QCommandLineParser& parser) {
    for (const CommandLineOption& option : DecodeCommandOptions()) {
        QStringList names;
        for (const std::string& name : option.names) {
            names << QString::fromStdString(name);
        }
        QCommandLineOption qt(names, QString::fromStdString(option.description),
                              QString::fromStdString(option.valueName));
        if (option.hidden) {
            qt.setFlags(QCommandLineOption::HiddenFromHelp);
        }
        parser.addOption(qt);
    }
}

QtReading ReadByQt(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    AddDecodeOptions(parser);
    QStringList qtArguments;
    for (const std::string& argument : arguments) {
        qtArguments << QString::fromStdString(argument);
    }
    QtReading reading;
    reading.ok = parser.parse(qtArguments);
    reading.error = reading.ok ? "" : parser.errorText().toStdString();
    for (const CommandLineOption& option : DecodeCommandOptions()) {
        const QString name = QString::fromStdString(option.names.front());
        if (parser.isSet(name)) {
            reading.set.push_back(option.names.front());
            if (!option.valueName.empty()) {
                reading.values.push_back(option.names.front() + "=" +
                                         parser.value(name).toStdString());
            }
        }
    }
    for (const QString& argument : parser.positionalArguments()) {
        reading.positional.push_back(argument.toStdString());
    }
    return reading;
}

QtReading ReadByOurs(const std::vector<std::string>& arguments) {
    CommandLineParser parser(DecodeCommandOptions());
    QtReading reading;
    reading.ok = parser.Parse(arguments);
    reading.error = reading.ok ? "" : parser.ErrorText();
    for (const CommandLineOption& option : DecodeCommandOptions()) {
        if (parser.IsSet(option.names.front())) {
            reading.set.push_back(option.names.front());
            if (!option.valueName.empty()) {
                reading.values.push_back(option.names.front() + "=" +
                                         parser.Value(option.names.front()));
            }
        }
    }
    reading.positional = parser.Positional();
    return reading;
}

TEST(AsQtDid, CommandLinesReadTheSameWay) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"a.txt", "-", "b.txt"},
        {"--tracks", "a.txt", "--summary"},
        {"--date-separator", "-", "x"},
        {"--date-separator=", "x"},
        {"--date-separator=a=b"},
        {"--date-separator"},
        {"--today", "--checks"},
        {"--bogus"},
        {"--bogus", "--other=1", "-x"},
        {"-abc"},
        {"-hv"},
        {"-h=x"},
        {"-v", "--tracks=1"},
        {"--", "--tracks", "-"},
        {"--typed-with=th", "--typed-with", "ru"},
        {"-?"},
        {"-"},
        {"--help-all"},
        {"--tracks", "--bogus", "--today"},
        {"--today", "2026-12-16", "--bogus=", "--summary=no"},
        {"---tracks"},
        {"--=x"},
        {"-vh", "file", "--", "-h"},
        {"--reader=0c2e:0b61", "--summary", "--allow-reader", "0c2e:0b61"},
    };
    for (std::vector<std::string> line : lines) {
        line.insert(line.begin(), "tolvik-decode");
        SCOPED_TRACE(testing::PrintToString(line));
        EXPECT_EQ(ReadByOurs(line), ReadByQt(line));
    }
}

// The one difference: where Qt took the last of two devices or ids, a second one is a usage
// error. Its value is taken all the same, so the rest reads as before.
TEST(AsQtDid, ButAnOptionGivenOnceIsAnErrorTwice) {
    for (const std::string option : {"reader", "allow-reader"}) {
        const std::vector<std::string> line = {"tolvik-decode", "--" + option, "0c2e:0b61",
                                               "--" + option + "=1234:5678", "a.txt"};
        QtReading expected = ReadByQt(line);
        ASSERT_TRUE(expected.ok);
        expected.ok = false;
        expected.error = "Option '--" + option + "' given more than once.";
        EXPECT_EQ(ReadByOurs(line), expected) << option;
    }
}

// The help in Qt's layout, before the examples that follow it now.
TEST(AsQtDid, HelpInTheSameColumns) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Two lines\nof description."));
    CommandLineParser ours(DecodeCommandOptions());
    AddDecodeOptions(parser);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Files to decode."),
                                 QStringLiteral("[file...]"));
    EXPECT_EQ(ours.HelpText("<executable_name>", "Two lines\nof description.", "[file...]", "files",
                            "Files to decode.", ""),
              parser.helpText().toStdString());
}

} // namespace
