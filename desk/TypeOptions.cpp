/*
 * Reads --type and --type-delay from the arguments into typing options. FindTypeOptions finds each
 * option at most once; ParseTypeOptions then checks that they go with --reader, reads the delay
 * and parses the template. The first problem found becomes the only error and leaves Options
 * empty.
 */
#include "desk/TypeOptions.h"

#include "cardreader/TextEncoding.h"
#include "desk/ReaderOptions.h"

namespace tolvik::desk {

TTypeOptionsParse ParseTypeOptions(const std::optional<std::u16string>& typeTemplate,
                                   const std::optional<std::u16string>& delay, bool reader) {
    TTypeOptionsParse parse;
    if (!typeTemplate) {
        if (delay) {
            parse.Error = "--type-delay goes with --type TEMPLATE";
        }
        return parse;
    }
    // Checked before the delay and the template, so without --reader their own errors are not
    // reported.
    if (!reader) {
        parse.Error = "--type needs --reader: with this window in front there is no other "
                      "program to type into";
        return parse;
    }
    TTypeOptions options;
    if (delay) {
        int value = -1;
        // At most four digits. A non-digit turns value to -1, and the value >= 0 test keeps it
        // there: "25" gives 25, "2x5" gives -1, and "5000" passes this loop but fails the range
        // check.
        if (!delay->empty() && delay->size() <= 4) {
            value = 0;
            for (const char16_t c : *delay) {
                value = c >= u'0' && c <= u'9' && value >= 0 ? value * 10 + (c - u'0') : -1;
            }
        }
        if (value < 0 || value > MaxTypeDelayMs) {
            parse.Error = "--type-delay takes the milliseconds between keys, 0 to " +
                          std::to_string(MaxTypeDelayMs) + ", not '" + ToUtf8(*delay) + "'";
            return parse;
        }
        options.DelayMs = value;
    }
    TTemplateParse read = ParseTypeTemplate(*typeTemplate);
    if (!read.Template) {
        parse.Error = "--type: " + read.Error;
        return parse;
    }
    options.Template = std::move(*read.Template);
    parse.Options = std::move(options);
    return parse;
}

TTypeOptionsParse FindTypeOptions(const std::vector<std::u16string>& arguments, bool reader) {
    std::optional<std::u16string> given[2];
    const std::u16string_view names[2] = {u"type", u"type-delay"};
    // --type is checked before --type-delay, so its error wins when both are wrong.
    for (int i = 0; i < 2; ++i) {
        const TOptionValues values = FindOptionValues(arguments, names[i]);
        TTypeOptionsParse wrong;
        if (values.Values.size() > 1) {
            wrong.Error = "Option '--" + ToUtf8(names[i]) + "' given more than once.";
        } else if (!values.Error.empty()) {
            wrong.Error = ToUtf8(values.Error);
        }
        if (!wrong.Error.empty()) {
            return wrong;
        }
        if (!values.Values.empty()) {
            given[i] = values.Values.front();
        }
    }
    return ParseTypeOptions(given[0], given[1], reader);
}

} // namespace tolvik::desk
