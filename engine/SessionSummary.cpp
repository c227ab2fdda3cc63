/*
 * Builds the figures for one session from the answer log and the memory states, using reads alone.
 * Totals and new items are counted in SQL. The due times are worked out here, by looking up a
 * memory state for each item and test type the session asked and turning it into a time with the
 * given target.
 */
#include "engine/SessionSummary.h"

#include <algorithm>
#include <set>

#include "dictionary/ItemTypes.h"
#include "engine/Calendar.h"
#include "engine/MemoryStates.h"
#include "engine/SpacedReview.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

SessionSummary sessionSummary(SorimoDatabase& db, std::int64_t sessionId, double target) {
    SessionSummary out;
    const std::vector<SqlRow> totals = db.sql.rows(
        "SELECT COUNT(*), COALESCE(SUM(certainty > 0), 0), COUNT(DISTINCT id_item_question) "
        "FROM session_items WHERE id_session = ?",
        {sessionId});
    if (!totals.empty()) {
        out.answers = totals[0][0].toInt();
        out.correct = totals[0][1].toInt();
        out.items = totals[0][2].toInt();
    }
    // Met here first: no answer of the item before this session's first one
    // (the meaning the progress screen's "new items" has).
    out.newItems = db.sql.scalarInt(
        "SELECT COUNT(*) FROM (SELECT id_item_question AS item, MIN(time) AS first FROM session_items "
        "WHERE id_session = ? GROUP BY id_item_question) s WHERE NOT EXISTS (SELECT 1 FROM session_items o "
        "WHERE o.id_item_question = s.item AND o.id_session != ? AND o.time <= s.first)",
        {sessionId, sessionId}).value_or(0);
    // When each item answered here is due again, per knowledge type asked.
    std::vector<double> due;
    for (const SqlRow& r : db.sql.rows("SELECT DISTINCT id_item_question, test_type FROM session_items "
                                       "WHERE id_session = ?",
                                       {sessionId})) {
        // A code that maps to no test type has no knowledge type to look up, so the row is passed
        // over.
        auto type = testTypeFromCode(r[1].toInt());
        if (!type) continue;
        auto state = findMemoryState(db.sql, r[0].toInt(), knowledgeTypeOf(*type));
        if (state) due.push_back(dueTime(*state, target));
    }
    // Leaves nextDue empty and dueThatDay at 0. Going on would dereference min_element's end
    // iterator.
    if (due.empty()) return out;
    out.nextDue = *std::min_element(due.begin(), due.end());
    const std::int64_t day = localDayNumber(*out.nextDue);
    // Compares local day numbers, not times: dues at 09:00 and 21:00 today and 08:00 tomorrow give
    // 2.
    out.dueThatDay = std::count_if(due.begin(), due.end(), [&](double t) { return localDayNumber(t) <= day; });
    return out;
}

}  // namespace sorimo
