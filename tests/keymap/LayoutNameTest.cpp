/*
 * Checks LayoutName::Parse on ids of the form layout or layout(variant). Each accepted text splits
 * into its layout and variant and prints back unchanged; a text that is not exactly one layout
 * yields no value.
 */
#include "keymap/LayoutName.h"

#include <gtest/gtest.h>

using tolvik::keymap::LayoutName;

TEST(LayoutName, ParsesLayoutAndVariant) {
    struct Case {
        const char* text;
        const char* layout;
        const char* variant;
    };
    for (const Case& c :
         {Case{"th", "th", ""}, Case{"th(tis)", "th", "tis"},
          Case{"de(nodeadkeys)", "de", "nodeadkeys"}, Case{"us(alt-intl)", "us", "alt-intl"}}) {
        const std::optional<LayoutName> name = LayoutName::Parse(c.text);
        ASSERT_TRUE(name) << c.text;
        EXPECT_EQ(name->layout, c.layout);
        EXPECT_EQ(name->variant, c.variant);
        EXPECT_EQ(name->ToString(), c.text);
    }
}

TEST(LayoutName, RejectsWhatIsNotOneLayout) {
    // An empty name or variant, unbalanced or extra parentheses, a path, a space, trailing text, a
    // group list and an index suffix must all fail.
    for (const char* text : {"", "us,th", "th(", "th()", "(tis)", "th(tis", "th(tis))", "../th",
                             "th tis", "th(tis)x", "us:2"}) {
        EXPECT_FALSE(LayoutName::Parse(text)) << text;
    }
}
