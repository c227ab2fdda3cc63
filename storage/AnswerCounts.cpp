#include "storage/AnswerCounts.h"

#include <string>
#include <vector>

#include "storage/Transaction.h"

namespace sorimo {

namespace {

// The slot of a log time; times are whole seconds, a real from an older
// writer is truncated the same way everywhere.
std::string slot(const std::string& time) {
    return "CAST(" + time + " AS INTEGER) / " + std::to_string(kAnswerCountSlot);
}

std::string tableSql(const std::string& S) {
    return "CREATE TABLE IF NOT EXISTS " + S +
           ".answer_counts (\n"
           "    slot    INTEGER PRIMARY KEY,  -- quarter hour since 1970 (UTC): time / 900\n"
           "    answers INTEGER NOT NULL,\n"
           "    correct INTEGER NOT NULL,     -- certainty > 0\n"
           "    met     INTEGER NOT NULL      -- items whose first answer falls in the slot\n"
           ")";
}

// A row leaving the log (deleted, or about to come back changed): its counts
// go, and when it was its item's first answer, the meeting moves to the next.
std::string leaving() {
    const std::string others = "FROM session_items WHERE id_item_question = OLD.id_item_question AND id != OLD.id";
    const std::string wasFirst = "NOT EXISTS (SELECT 1 " + others + " AND time <= OLD.time)";
    return "  UPDATE answer_counts SET answers = answers - 1, correct = correct - (OLD.certainty > 0),\n"
           "    met = met - (" + wasFirst + ") WHERE slot = " + slot("OLD.time") + ";\n"
           "  UPDATE answer_counts SET met = met + 1 WHERE " + wasFirst + " AND slot = (SELECT " + slot("MIN(time)") +
           " " + others + ");\n"
           "  DELETE FROM answer_counts WHERE slot = " + slot("OLD.time") + " AND answers = 0;\n";
}

// A row entering the log: its counts come, and when it is earlier than every
// other answer of its item, the meeting moves to it.
std::string entering() {
    const std::string others = "FROM session_items WHERE id_item_question = NEW.id_item_question AND id != NEW.id";
    const std::string isFirst = "NOT EXISTS (SELECT 1 " + others + " AND time <= NEW.time)";
    return "  UPDATE answer_counts SET met = met - 1 WHERE " + isFirst + " AND slot = (SELECT " + slot("MIN(time)") +
           " " + others + ");\n"
           "  INSERT INTO answer_counts (slot, answers, correct, met) VALUES (" + slot("NEW.time") +
           ", 1, NEW.certainty > 0, " + isFirst + ")\n"
           "    ON CONFLICT (slot) DO UPDATE SET answers = answers + 1, correct = correct + excluded.correct,\n"
           "    met = met + excluded.met;\n";
}

struct Trigger {
    const char* name;
    std::string body;
    const char* event;
};

std::vector<Trigger> triggers() {
    return {{"answer_counts_insert", entering(), "AFTER INSERT ON session_items"},
            {"answer_counts_delete", leaving(), "AFTER DELETE ON session_items"},
            {"answer_counts_update", leaving() + entering(),
             "AFTER UPDATE OF time, certainty, id_item_question ON session_items"}};
}

bool triggersPresent(SQLiteDatabase& db, const std::string& S) {
    return db.scalarInt("SELECT COUNT(*) FROM " + S +
                        ".sqlite_master WHERE type = 'trigger' AND name IN ('answer_counts_insert', "
                        "'answer_counts_delete', 'answer_counts_update')")
               .value_or(0) == 3;
}

void createTriggers(SQLiteDatabase& db, const std::string& S) {
    for (const Trigger& t : triggers())
        db.exec("CREATE TRIGGER IF NOT EXISTS " + S + "." + t.name + " " + t.event + " BEGIN\n" + t.body + "END");
}

}  // namespace

void ensureAnswerCounts(SQLiteDatabase& db, const std::string& S) {
    const bool table = db.scalarInt("SELECT COUNT(*) FROM " + S +
                                    ".sqlite_master WHERE type = 'table' AND name = 'answer_counts'")
                           .value_or(0) > 0;
    if (table && triggersPresent(db, S)) return;
    Transaction t(db);
    db.exec(tableSql(S));
    // Counts without their triggers may have missed answers: rebuilt.
    rebuildAnswerCounts(db, S);
    createTriggers(db, S);
    t.commit();
}

namespace {
std::string indexSql(SQLiteDatabase& db, const char* name) {
    auto sql = db.rows("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", {std::string(name)});
    return !sql.empty() && sql[0][0].isText() ? sql[0][0].textValue() : "";
}

// The log's indexes as this version makes them: by asked item with the time
// (an item's first meeting is one look-up), and by wrongly picked item only
// where there is one (most answers have none: a small index, cheap to keep).
bool logIndexesCurrent(SQLiteDatabase& db) {
    return indexSql(db, "session_items_by_question").find("time") != std::string::npos &&
           indexSql(db, "session_items_by_wrong").find("WHERE") != std::string::npos;
}
}  // namespace

void replaceLogIndexes(SQLiteDatabase& db) {
    if (indexSql(db, "session_items_by_question").find("time") == std::string::npos) {
        db.exec("DROP INDEX IF EXISTS session_items_by_question");
        db.exec("CREATE INDEX session_items_by_question ON session_items (id_item_question, time)");
    }
    if (indexSql(db, "session_items_by_wrong").find("WHERE") == std::string::npos) {
        db.exec("DROP INDEX IF EXISTS session_items_by_wrong");
        db.exec("CREATE INDEX session_items_by_wrong ON session_items (id_item_wrong) WHERE id_item_wrong IS NOT "
                "NULL");
    }
}

void ensureLogIndexes(SQLiteDatabase& db) {
    if (logIndexesCurrent(db)) return;
    Transaction t(db);
    replaceLogIndexes(db);
    t.commit();
}

void rebuildAnswerCounts(SQLiteDatabase& db, const std::string& S) {
    db.exec("DELETE FROM " + S + ".answer_counts");
    db.exec("INSERT INTO " + S + ".answer_counts (slot, answers, correct, met) SELECT " + slot("time") +
            " AS s, COUNT(*), SUM(certainty > 0), 0 FROM " + S + ".session_items GROUP BY s");
    db.exec("UPDATE " + S + ".answer_counts AS c SET met = f.n FROM (SELECT s, COUNT(*) AS n FROM (SELECT " +
            slot("MIN(time)") + " AS s FROM " + S + ".session_items GROUP BY id_item_question) GROUP BY s) AS f " +
            "WHERE c.slot = f.s");
}

void suspendAnswerCounts(SQLiteDatabase& db, const std::string& S) {
    for (const Trigger& t : triggers()) db.exec("DROP TRIGGER IF EXISTS " + S + "." + t.name);
}

void resumeAnswerCounts(SQLiteDatabase& db, const std::string& S, bool rebuild) {
    db.exec(tableSql(S));
    if (rebuild) rebuildAnswerCounts(db, S);
    createTriggers(db, S);
}

bool answerCountsKept(SQLiteDatabase& db, const std::string& S) {
    return db.scalarInt("SELECT COUNT(*) FROM " + S + ".sqlite_master WHERE type = 'table' AND name = 'answer_counts'")
                   .value_or(0) > 0 &&
           triggersPresent(db, S);
}

}  // namespace sorimo
