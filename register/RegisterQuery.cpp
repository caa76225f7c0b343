#include "register/RegisterQuery.h"

#include "register/RegisterClock.h"
#include "register/SearchPattern.h"
#include "register/SqliteStatement.h"

#include <limits>

namespace tolvik::reg {

RegisterQuery::RegisterQuery(const RegisterFilter& filter, const RegisterClock& clock)
    : FFilter(filter), FStart(std::numeric_limits<std::int64_t>::min()),
      FEnd(std::numeric_limits<std::int64_t>::max()) {
    using namespace std::chrono;
    std::string conditions;
    const auto add = [&](std::string_view condition) {
        conditions += conditions.empty() ? " WHERE " : " AND ";
        conditions += condition;
    };
    if (filter.from) {
        FStart = clock.StartOfDay(*filter.from);
    }
    if (filter.to) {
        FEnd = clock.StartOfDay(year_month_day(sys_days(*filter.to) + days(1)));
    }
    // Without dates, no condition on them: the planner then never takes the time index over
    // the full-text one.
    if (filter.HasDates()) {
        add("unixepoch(v.read_time) >= ?1 AND unixepoch(v.read_time) < ?2");
    }
    if (filter.HasSearch()) {
        FIndexed = IndexCanFind(filter.search);
        if (FIndexed) {
            add("v.id IN (SELECT rowid FROM visits_search WHERE visits_search MATCH ?3)");
        }
        add("(v.name LIKE ?4 ESCAPE '\\' OR v.licence_no LIKE ?4 ESCAPE '\\'"
            " OR v.cid LIKE ?4 ESCAPE '\\')");
    }
    FWhere = conditions;
}

std::string RegisterQuery::RowsSql() const {
    // A text too short for the full-text index looks at every row: faster in the table's own
    // order, the few it finds sorted after (the unary + keeps the index of the times out),
    // than row by row in the order of that index.
    const bool scan = FFilter.HasSearch() && !FIndexed && !FFilter.HasDates();
    return "SELECT v.id, v.read_time, v.desk, v.system_user, v.licence_no, v.licence_class,"
           " v.name, v.expiry, v.cid_check, v.expiry_check, v.age, v.cid, v.left_time"
           " FROM visits v" +
           FWhere + (scan ? " ORDER BY +unixepoch(v.read_time) DESC, v.id DESC"
                          : " ORDER BY unixepoch(v.read_time) DESC, v.id DESC");
}

std::string RegisterQuery::CountSql() const {
    return "SELECT count(*) FROM visits v" + FWhere;
}

void RegisterQuery::Bind(SqliteStatement& statement) const {
    if (FFilter.HasDates()) {
        statement.Bind(1, FStart).Bind(2, FEnd);
    }
    if (FFilter.HasSearch()) {
        if (FIndexed) {
            statement.Bind(3, MatchPhrase(FFilter.search));
        }
        statement.Bind(4, LikeContaining(FFilter.search));
    }
}

} // namespace tolvik::reg
