// Checks the integer conversion and the character-code notation of track terminators
// against a reference written another way: the text narrowed to bytes and read with
// std::from_chars.
//
// Input: one mode byte; bit 0 set: the rest is UTF-16LE code units, else one byte a code
// unit (which reaches the digits and prefixes far more often).
#include "cardreader/ConvertError.h"
#include "cardreader/IntegerConversion.h"
#include "cardreader/TrackForm.h"
#include "tests/fuzz/FuzzInput.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

using namespace tolvik;
using tolvik::fuzz::Check;
using tolvik::fuzz::Fail;

namespace {

// Every code unit above 127 becomes DEL, which no integer text may hold.
std::string Narrow(std::u16string_view text) {
    std::string narrow;
    for (const char16_t c : text) {
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F');
    }
    return narrow;
}

std::optional<std::int32_t> ReferenceInteger(std::u16string_view text) {
    const std::string narrow = Narrow(text);
    std::string_view s = narrow;
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    bool negative = false;
    if (s.starts_with('+') || s.starts_with('-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.starts_with("0x") || s.starts_with("0X")) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
        base = 16;
        s.remove_prefix(1);
    }
    // from_chars takes no sign, blank or prefix for an unsigned type, so whatever it does
    // not consume is text after the digits.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (s.empty() || error != std::errc{} || end != s.data() + s.size()) {
        return std::nullopt;
    }
    if (base == 16) {
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        const auto bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
        return static_cast<std::int32_t>(bits);
    }
    if (value > (negative ? 2147483648u : 2147483647u)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

std::u16string InvalidIntegerMessage(std::u16string_view text) {
    return u"'" + std::u16string(text) + u"' is not a valid integer value";
}

void CheckInteger(std::u16string_view text) {
    const std::optional<std::int32_t> expected = ReferenceInteger(text);
    Check(TryStrToInt(text) == expected, "TryStrToInt differs from the reference");
    try {
        const std::int32_t value = StrToInt(text);
        Check(expected && value == *expected, "StrToInt accepted a text or gave another value");
    } catch (const EConvertError& error) {
        Check(!expected, "StrToInt refused an integer");
        Check(error.Message() == InvalidIntegerMessage(text), "StrToInt error message");
    } catch (...) {
        Fail("StrToInt raised something other than EConvertError");
    }
}

// Groups: each '#' opens one, running to the next '#' or the end; text before the first
// is ignored. The reference walks the text once, character by character.
struct TReferenceTerminator {
    std::u16string Result;
    std::optional<std::u16string> FailingGroup;
};

TReferenceTerminator ReferenceTerminator(std::u16string_view text) {
    TReferenceTerminator out;
    std::optional<std::u16string> group;
    const auto close = [&] {
        if (!group || out.FailingGroup) {
            return;
        }
        if (const auto value = ReferenceInteger(*group)) {
            out.Result.push_back(static_cast<char16_t>(static_cast<std::uint32_t>(*value)));
        } else {
            out.FailingGroup = *group;
        }
    };
    for (const char16_t c : text) {
        if (c == u'#') {
            close();
            group.emplace();
        } else if (group) {
            group->push_back(c);
        }
    }
    close();
    return out;
}

void CheckTerminator(std::u16string_view text) {
    const TReferenceTerminator expected = ReferenceTerminator(text);
    std::optional<std::u16string> failure;
    try {
        const std::u16string result = TFormatTrack::CalTerminator(text);
        Check(!expected.FailingGroup && result == expected.Result,
              "CalTerminator differs from the reference");
    } catch (const EConvertError& error) {
        Check(expected.FailingGroup.has_value(), "CalTerminator refused valid notation");
        Check(error.Message() == InvalidIntegerMessage(*expected.FailingGroup),
              "CalTerminator error names another group");
        failure = error.Message();
    } catch (...) {
        Fail("CalTerminator raised something other than EConvertError");
    }

    // Writing Terminator: the text is stored first; its decoded form only on success.
    TFormatTrack track;
    track.SetTerminator(u"#13#10");
    try {
        track.SetTerminator(std::u16string(text));
        Check(!failure, "SetTerminator accepted what CalTerminator refused");
        Check(text == u"#13#10" || track.LocaTerminator() == expected.Result,
              "SetTerminator stored another decoded form");
    } catch (const EConvertError& error) {
        Check(failure && error.Message() == *failure, "SetTerminator failed another way");
        Check(track.LocaTerminator() == u"\r\n", "failed SetTerminator changed the decoded form");
    }
    Check(track.Terminator() == text, "Terminator does not read the text written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TFuzzInput input(data, size);
    const std::u16string text = input.Byte() & 1 ? input.RestAsUtf16() : input.RestAsLatin1();
    CheckInteger(text);
    CheckTerminator(text);
    return 0;
}
