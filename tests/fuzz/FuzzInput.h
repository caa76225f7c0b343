#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tolvik::fuzz {

// Reads the fuzzer's bytes as a small header followed by UTF-16 text.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    bool Empty() const { return FPos >= FSize; }

    // The next byte, or 0 once the input is used up.
    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }

    // The next code unit, little-endian, or 0 once the input is used up.
    char16_t CodeUnit() {
        const std::uint8_t low = Byte();
        const std::uint8_t high = Byte();
        return static_cast<char16_t>(low | (high << 8));
    }

    // A short text: one length byte (0 to maxLength code units), then the code units.
    std::u16string ShortText(std::size_t maxLength) {
        const std::size_t length = Byte() % (maxLength + 1);
        std::u16string text;
        for (std::size_t i = 0; i < length && !Empty(); ++i) {
            text.push_back(CodeUnit());
        }
        return text;
    }

    // Everything left, two bytes a code unit; an odd last byte is dropped.
    std::u16string RestAsUtf16() {
        std::u16string text;
        text.reserve((FSize - FPos) / 2);
        while (FSize - FPos >= 2) {
            text.push_back(CodeUnit());
        }
        FPos = FSize;
        return text;
    }

    // Everything left, one byte a code unit (Latin-1).
    std::u16string RestAsLatin1() {
        std::u16string text(FData + FPos, FData + FSize);
        FPos = FSize;
        return text;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Stops the run with a finding: libFuzzer saves the input that caused it.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline void Check(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

} // namespace tolvik::fuzz
