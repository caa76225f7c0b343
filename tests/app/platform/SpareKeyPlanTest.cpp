// How the characters a layout lacks are shared out onto spare key codes: two a key where Caps
// Lock leaves them be, a letter with its other case, and in batches once the keys are full.

#include "app/platform/SpareKeyPlan.h"

#include <QTest>
#include <optional>
#include <string>
#include <vector>

using tolvik::platform::PlanSpareKeys;
using tolvik::platform::SpareKeyBatch;

namespace {

// The typed text by position, 0 where the layout has the character ('.').
std::vector<char32_t> Lacking(const std::u32string& text) {
    std::vector<char32_t> lacking;
    for (const char32_t c : text) {
        lacking.push_back(c == U'.' ? 0 : c);
    }
    return lacking;
}

struct Case {
    const char* Name;
    std::u32string Text;
    std::size_t SpareKeys;
    std::optional<std::vector<SpareKeyBatch>> Plan;
};

} // namespace

class SpareKeyPlanTest : public QObject {
    Q_OBJECT

private slots:
    void sharesTheCharactersOutOntoTheKeys() {
        const std::vector<Case> cases = {
            {"nothing lacking", U"...", 19, std::vector<SpareKeyBatch>{}},
            {"two characters without a case a key", U"ชัยนาท", 19,
             std::vector<SpareKeyBatch>{{0, {{U'ช', U'ั'}, {U'ย', U'น'}, {U'า', U'ท'}}}}},
            {"a letter with its other case, whichever is typed", U"Aéb", 19,
             std::vector<SpareKeyBatch>{{0, {{U'a', U'A'}, {U'é', U'É'}, {U'b', U'B'}}}}},
            {"ß, which Caps Lock would change, alone", U"กßข", 19,
             std::vector<SpareKeyBatch>{{0, {{U'ก', U'ข'}, {U'ß', 0}}}}},
            {"a character again on the key it has", U"กขก.ข", 1,
             std::vector<SpareKeyBatch>{{0, {{U'ก', U'ข'}}}}},
            {"the first batch where the first lacking character is", U"..ก", 19,
             std::vector<SpareKeyBatch>{{2, {{U'ก', 0}}}}},
            {"a new batch once the keys are full", U"กขคง.จก", 2,
             std::vector<SpareKeyBatch>{{0, {{U'ก', U'ข'}, {U'ค', U'ง'}}}, {5, {{U'จ', U'ก'}}}}},
            {"a second level still free takes the next character", U"กaข", 2,
             std::vector<SpareKeyBatch>{{0, {{U'ก', U'ข'}, {U'a', U'A'}}}}},
            {"no spare key at all", U"ก", 0, std::nullopt},
            {"no spare key needed", U"..", 0, std::vector<SpareKeyBatch>{}},
        };
        for (const Case& c : cases) {
            const auto plan = PlanSpareKeys(Lacking(c.Text), c.SpareKeys);
            QVERIFY2(plan == c.Plan, c.Name);
        }
    }
};

QTEST_APPLESS_MAIN(SpareKeyPlanTest)
#include "SpareKeyPlanTest.moc"
