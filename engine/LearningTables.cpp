/*
 * Builds the SQL that maps test type codes to knowledge type codes, and uses it to repair score
 * rows whose time is 0 from the answer log.
 */
#include "engine/LearningTables.h"

#include "dictionary/ItemTypes.h"

namespace sorimo {

std::string knowledgeTypeOfTestTypeSql(const std::string& column) {
    std::string sql = "CASE " + column;
    for (TestType t : allTestTypes())
        sql += " WHEN " + std::to_string(code(t)) + " THEN " + std::to_string(code(knowledgeTypeOf(t)));
    return sql + " END";
}

std::int64_t repairScoreTimes(SQLiteDatabase& db, const std::string& schema) {
    const std::string S = schema + ".";
    const std::string newest = "(SELECT MAX(time) FROM " + S + "session_items a WHERE (a.id_item_question = s.id OR "
                               "a.id_item_wrong = s.id) AND " + knowledgeTypeOfTestTypeSql("a.test_type") +
                               " = s.type)";
    std::int64_t changed = 0;
    // With no matching answer MAX gives NULL, so the test against 0 fails and the row keeps its 0
    // for the statements below. Run before this one, they would delete or blank rows the log can
    // still date.
    db.exec("UPDATE " + S + "item_scores AS s SET last_correct = " + newest +
            " WHERE s.last_correct = 0 AND " + newest + " > 0");
    changed += db.scalarInt("SELECT changes()").value_or(0);
    db.exec("DELETE FROM " + S + "item_scores WHERE last_correct = 0 AND short_score = 0 AND long_score = 0");
    changed += db.scalarInt("SELECT changes()").value_or(0);
    db.exec("UPDATE " + S + "item_scores SET last_correct = NULL WHERE last_correct = 0");
    changed += db.scalarInt("SELECT changes()").value_or(0);
    return changed;
}

}  // namespace sorimo
