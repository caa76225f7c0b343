// A typing template read, and what it types of a licence: every placeholder, pattern, key,
// escape and error.

#include "desk/TypeTemplate.h"

#include "cardreader/MagneticStripeReader.h"
#include "cardreader/SwipeResult.h"
#include "desk/TypedLicense.h"
#include "tests/cardreader/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tolvik;
using namespace tolvik::desk;

namespace {

using Kind = TTypeKey::TKind;

// Builds the licence most cases start from by decoding test::ExampleSwipe. A failed decode marks
// the calling test as failed, but the function still returns whatever MakeTypedLicense makes of
// the reader's data.
TTypedLicense ExampleLicense() {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(test::ExampleSwipe);
    EXPECT_EQ(DecodeSwipe(reader).Status, TSwipeResult::TStatus::Decoded);
    return MakeTypedLicense(reader.DrivingLicenseInfo(), reader.CardData());
}

// Parses the template and types it against the licence, which defaults to a fresh example. A parse
// error fails the test with the parser's message and yields empty keys, so the test's own
// comparison fails instead of dereferencing an empty template.
TTypeKeys Keys(std::u16string_view text, const TTypedLicense& license = ExampleLicense()) {
    const TTemplateParse parse = ParseTypeTemplate(text);
    EXPECT_TRUE(parse.Template) << parse.Error;
    return parse.Template ? TemplateKeys(*parse.Template, license) : TTypeKeys{};
}

// A text key carries its text and a zero delay, matching what TemplateKeys is expected to produce
// for typed items and literals.
TTypeKey Text(std::u16string_view text) {
    return TTypeKey{Kind::Text, std::u16string(text), 0};
}
// A non-text key has no text. The tests give a delay only with Kind::Delay.
TTypeKey Key(Kind kind, int delay = 0) {
    return TTypeKey{kind, {}, delay};
}

// The name's parts are track 1's own: last$first$title, never the shown name split.
TEST(TypedLicense, HoldsTheBoxesItemsTrackOnesNamePartsAndTheSexCode) {
    // Birth compares as a TDate, while Expiry stays the card's own four-character text and Sex the
    // Thai word for SexCode "1".
    const TTypedLicense license = ExampleLicense();
    EXPECT_EQ(license.Name, u"MR. JOHN DOE");
    EXPECT_EQ(license.Last, u"DOE");
    EXPECT_EQ(license.First, u"JOHN");
    EXPECT_EQ(license.Title, u"MR.");
    EXPECT_EQ(license.SexCode, u"1");
    EXPECT_EQ(license.Sex, u"ชาย");
    EXPECT_EQ(license.Licence, u"12345678");
    EXPECT_EQ(license.Id, u"1234567890123");
    EXPECT_EQ(license.Birth, (TDate{1987, 5, 15}));
    EXPECT_EQ(license.Expiry, u"2512");
    EXPECT_EQ(license.Province, u"ชัยนาท");
    EXPECT_EQ(license.Class, u"ผู้ขับรถส่วนบุคคลชนิดที่ 1");
}

TEST(TypeTemplate, EveryPlaceholderTypesItsItem) {
    // Each template must type exactly one text key, so literals and placeholders beside them join
    // into one text ("ID: {ID}." gives one key). BBBB gives 2530 for 1987, the year plus 543.
    // {SEX:1/} types "1" because the card is male, and the female text may be empty. Doubled
    // braces type one brace.
    const std::vector<std::pair<std::u16string_view, std::u16string_view>> cases = {
        {u"{LICENCE}", u"12345678"},
        {u"{CLASS}", u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"},
        {u"{ID}", u"1234567890123"},
        {u"{NAME}", u"MR. JOHN DOE"},
        {u"{TITLE}", u"MR."},
        {u"{FIRST}", u"JOHN"},
        {u"{LAST}", u"DOE"},
        {u"{SEX}", u"ชาย"},
        {u"{SEX:M/F}", u"M"},
        {u"{SEX:ชาย/หญิง}", u"ชาย"},
        {u"{SEX:1/}", u"1"},
        {u"{BIRTH}", u"15/05/1987"},
        {u"{BIRTH:YYYY-MM-DD}", u"1987-05-15"},
        {u"{BIRTH:DD/MM/BBBB}", u"15/05/2530"},
        {u"{BIRTH:DD.MM.YY}", u"15.05.87"},
        {u"{BIRTH:MMDDYYYY}", u"05151987"},
        {u"{BIRTH:วันที่ DD}", u"วันที่ 15"},
        {u"{EXPIRY}", u"2512"},
        {u"{PROVINCE}", u"ชัยนาท"},
        {u"ID: {ID}.", u"ID: 1234567890123."},
        {u"{{ID}}", u"{ID}"},
        {u"a}}b{{c", u"a}b{c"},
    };
    // Printing the template labels a failing case, since the loop gives no other name.
    for (const auto& [text, typed] : cases) {
        const TTypeKeys keys = Keys(text);
        EXPECT_TRUE(keys.Problem.empty()) << testing::PrintToString(text);
        EXPECT_EQ(keys.Keys, std::vector<TTypeKey>{Text(typed)}) << testing::PrintToString(text);
    }
}

TEST(TypeTemplate, KeysAndPausesStandBetweenTheItems) {
    // Each key such as TAB or ENTER stands as its own entry, so texts on either side of it stay
    // separate keys.
    EXPECT_EQ(Keys(u"{NAME}{TAB}{ID}{TAB}{BIRTH}{TAB}{PROVINCE}{ENTER}").Keys,
              (std::vector<TTypeKey>{Text(u"MR. JOHN DOE"), Key(Kind::Tab), Text(u"1234567890123"),
                                     Key(Kind::Tab), Text(u"15/05/1987"), Key(Kind::Tab),
                                     Text(u"ชัยนาท"), Key(Kind::Enter)}));
    // A DELAY's milliseconds go into the key's delay field, and {DELAY=0} still yields a key.
    EXPECT_EQ(Keys(u"{ESC}{DELAY=250}x{DELAY=0}{LAST}").Keys,
              (std::vector<TTypeKey>{Key(Kind::Escape), Key(Kind::Delay, 250), Text(u"x"),
                                     Key(Kind::Delay, 0), Text(u"DOE")}));
}

// What the card says is typed as text: braces in a name are no placeholder or key.
TEST(TypeTemplate, ACardsTextIsTypedAsText) {
    // A placeholder's value is not parsed again. Braces from the card come out verbatim inside one
    // text key, and the TAB after it is still a key.
    TTypedLicense license = ExampleLicense();
    license.Last = u"{ENTER}{ID}";
    EXPECT_EQ(Keys(u"{LAST}{TAB}", license).Keys,
              (std::vector<TTypeKey>{Text(u"{ENTER}{ID}"), Key(Kind::Tab)}));
}

TEST(TypeTemplate, AMissingItemOrAControlCharacterTypesNothing) {
    struct Case {
        std::u16string_view Template;
        void (*Spoil)(TTypedLicense&);
        std::u16string_view Problem;
    };
    // Each case spoils one item. An empty Id, MissingDate, the text "ERROR" in Province or Sex, or
    // a SexCode of 3 counts as absent. CR, ESC and U+0085 count as control characters.
    const Case cases[] = {
        {u"{NAME}{TAB}{BIRTH}", [](TTypedLicense& l) { l.Birth = MissingDate; },
         u"ไม่ได้พิมพ์, not typed: the card has no {BIRTH}"},
        {u"{NAME}{TAB}{ID}", [](TTypedLicense& l) { l.Id.clear(); },
         u"ไม่ได้พิมพ์, not typed: the card has no {ID}"},
        {u"{PROVINCE}", [](TTypedLicense& l) { l.Province = u"ERROR"; },
         u"ไม่ได้พิมพ์, not typed: the card has no {PROVINCE}"},
        {u"{SEX:M/F}", [](TTypedLicense& l) { l.SexCode = u"3"; },
         u"ไม่ได้พิมพ์, not typed: the card has no {SEX}"},
        {u"{SEX}", [](TTypedLicense& l) { l.Sex = u"ERROR"; },
         u"ไม่ได้พิมพ์, not typed: the card has no {SEX}"},
        {u"{ID}{TAB}{FIRST}", [](TTypedLicense& l) { l.First = u"JO\rHN"; },
         u"ไม่ได้พิมพ์, not typed: {FIRST} holds a control character"},
        {u"{NAME}", [](TTypedLicense& l) { l.Name = u"MR.\x1b[31m"; },
         u"ไม่ได้พิมพ์, not typed: {NAME} holds a control character"},
        {u"{NAME}", [](TTypedLicense& l) { l.Name = u"A\u0085B"; },
         u"ไม่ได้พิมพ์, not typed: {NAME} holds a control character"},
    };
    for (const Case& c : cases) {
        TTypedLicense license = ExampleLicense();
        c.Spoil(license);
        const TTypeKeys keys = Keys(c.Template, license);
        // The whole key list is empty even where items before the bad one could be typed, so
        // nothing is typed in part.
        EXPECT_TRUE(keys.Keys.empty()) << testing::PrintToString(c.Template);
        EXPECT_EQ(keys.Problem, c.Problem);
    }
    // An item the template does not name may be missing.
    TTypedLicense license = ExampleLicense();
    // An absent item stops typing only when the template names it.
    license.Birth = MissingDate;
    EXPECT_EQ(Keys(u"{NAME}", license).Keys, std::vector<TTypeKey>{Text(u"MR. JOHN DOE")});
}

TEST(TypeTemplate, ErrorsNameThePart) {
    // Positions count characters from 1: in "ab}" the stray brace is character 3, and in "a\tb"
    // the tab is character 2. The pause must lie in 0 to 10000, so 10001 fails like -5 and 1e3.
    const std::vector<std::pair<std::u16string_view, std::string>> cases = {
        {u"{NAME}{FOO}", "unknown placeholder or key {FOO}"},
        {u"{name}", "unknown placeholder or key {name}"},
        {u"{F5}", "unknown placeholder or key {F5}"},
        {u"{}", "unknown placeholder or key {}"},
        {u"{BIRTH:DD/MM/YYYQ}", "{BIRTH:DD/MM/YYYQ}: \"Y\" is no date pattern letter"},
        {u"{BIRTH:D/M/Y}", "{BIRTH:D/M/Y}: \"D\" is no date pattern letter"},
        {u"{BIRTH:dd}", "{BIRTH:dd}: \"d\" is no date pattern letter"},
        {u"{BIRTH:}", "{BIRTH:}: an empty date pattern"},
        {u"{NAME:X}", "{NAME:X}: {NAME} takes no pattern"},
        {u"{EXPIRY:YYMM}", "{EXPIRY:YYMM}: {EXPIRY} takes no pattern"},
        {u"{SEX:M}", "{SEX:M}: two texts, the male's and the female's"},
        {u"{SEX:M/F/X}", "{SEX:M/F/X}: two texts, the male's and the female's"},
        {u"{DELAY=}", "{DELAY=}: the pause is a whole number of milliseconds, 0 to 10000"},
        {u"{DELAY=-5}", "{DELAY=-5}: the pause is a whole number of milliseconds"},
        {u"{DELAY=10001}", "{DELAY=10001}: the pause is a whole number of milliseconds"},
        {u"{DELAY=1e3}", "{DELAY=1e3}: the pause is a whole number of milliseconds"},
        {u"{NAME", "a \"{\" without its \"}\" at character 1"},
        {u"{NAME{TAB}", "a \"{\" without its \"}\" at character 1"},
        {u"ab}", "a \"}\" without its \"{\" at character 3"},
        {u"{ID}}", "a \"}\" without its \"{\" at character 5"},
        {u"a\tb", "a control character at character 2"},
        {u"", "an empty template types nothing"},
    };
    for (const auto& [text, error] : cases) {
        const TTemplateParse parse = ParseTypeTemplate(text);
        EXPECT_FALSE(parse.Template) << testing::PrintToString(text);
        // Only the prefix is compared, so the parser may add detail after the listed text.
        EXPECT_EQ(parse.Error.substr(0, error.size()), error) << parse.Error;
    }
}

TEST(TypeTemplate, DatesInEveryTokenKeepTheirWidth) {
    // BBBB turns 2005 into 2548, the year plus 543. Every token keeps its width: year 99 gives
    // 0099 for YYYY, and day 2 gives 02.
    EXPECT_EQ(FormatTemplateDate(TDate{2005, 1, 2}, u"DD-MM-YYYY YY BBBB"), u"02-01-2005 05 2548");
    // YY keeps the last two digits, whatever the century.
    EXPECT_EQ(FormatTemplateDate(TDate{99, 12, 31}, u"YYYY YY"), u"0099 99");
}

} // namespace
