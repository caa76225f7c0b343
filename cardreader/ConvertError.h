#pragma once

#include <stdexcept>
#include <string>

namespace tolvik {

// The conversion error of integer and date conversion. what() holds the message in UTF-8;
// Message() holds it as the UTF-16 text it was built from.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(std::u16string message);

    const std::u16string& Message() const noexcept { return FMessage; }

private:
    std::u16string FMessage;
};

// "Invalid argument to date encode"
extern const char16_t* const SDateEncodeError;
// "'%s' is not a valid integer value"
extern const char16_t* const SInvalidInteger;

} // namespace tolvik
