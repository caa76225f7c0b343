/*
 * Holds the texts of the conversion errors and builds the exception, with what() in UTF-8 and
 * Message() in UTF-16.
 */
#include "cardreader/ConvertError.h"

#include "cardreader/TextEncoding.h"

namespace tolvik {

const char16_t* const SDateEncodeError = u"Invalid argument to date encode";
const char16_t* const SInvalidInteger = u"'%s' is not a valid integer value";

EConvertError::EConvertError(std::u16string message)
    : std::runtime_error(ToUtf8(message)), FMessage(std::move(message)) {}

} // namespace tolvik
