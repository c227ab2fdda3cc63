/*
 * Saves the learner's progress to a separate SQLite file and merges such a file back into the open
 * data file. Export attaches a partial file under the name exp, fills it in one transaction and
 * renames it over the target once complete. Import reads the chosen file into a FileContent,
 * stages its rows in temporary tables, and then merges sessions and answers, scores and snapshots,
 * and chosen items in SQL. The merge steps share those temporary tables and one ImportReport, and
 * run in a single transaction. Staging has to come first, and the score repair and memory rebuild
 * after the merges, since they work on the merged log.
 */
#include "engine/ProgressExchange.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/Backups.h"
#include "engine/Clock.h"
#include "engine/LearningTables.h"
#include "engine/MemoryStates.h"
#include "engine/ProgressFile.h"
#include "storage/AnswerCounts.h"
#include "storage/Files.h"
#include "storage/Transaction.h"
#include "storage/Utf8.h"
#include "storage/Translate.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

// The name is pasted into the statement as SQL, so callers pass fixed names such as
// "exp.sessions", not text read from a file.
std::int64_t count(SQLiteDatabase& db, const std::string& schemaTable) {
    return db.scalarInt("SELECT COUNT(*) FROM " + schemaTable).value_or(0);
}

// SQLite reports here the rows of the latest INSERT, UPDATE or DELETE on this connection. Read it
// directly after the statement it measures: another write in between would replace the number.
std::int64_t changes(SQLiteDatabase& db) { return db.scalarInt("SELECT changes()").value_or(0); }

std::string buildIdOfMain(SQLiteDatabase& db) {
    // Asked first because selecting from a table that does not exist is an error, while a data
    // file without this table should just give an empty id.
    if (!db.scalarInt("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'dictionary_info'")
             .value_or(0))
        return "";
    auto rows = db.rows("SELECT value FROM main.dictionary_info WHERE key = 'build_id'");
    return rows.empty() || !rows[0][0].isText() ? "" : rows[0][0].textValue();
}

bool isSorimoDataFile(const fs::path& file) {
    try {
        // Both tables must be present. An exported file has session_items but no words table, so
        // an earlier export does not count as a data file and can be replaced by a new one.
        ReadOnlyDatabase r(file);
        return r.text("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('words', 'session_items')") ==
               "2";
    } catch (const std::exception&) {
        return false;  // not a database SQLite can read: not one of ours either
    }
}

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    // weakly_canonical follows symbolic links in the part of the path that exists and accepts a
    // missing tail, so a target that is yet to be created can still be compared with the data
    // file.
    fs::path c = fs::weakly_canonical(fs::absolute(p), ec);
    return ec ? fs::absolute(p).lexically_normal() : c;
}

// An export never overwrites what it is made from.
void refuseExportTarget(SQLiteDatabase& db, const fs::path& file) {
    const std::string name = file.filename().string();
    // Without a file name there is no path to compare with, so only the last check below applies.
    if (const std::string dataName = db.fileName(); !dataName.empty()) {
        const fs::path data = resolved(dataName), target = resolved(file);
        // The data file itself, the companions SQLite keeps beside it and the lock files are all
        // refused: for progress.db, the target progress.db-wal is turned down as well.
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock", ".app.lock"})
            if (target == fs::path(data.string() + suffix))
                throw std::invalid_argument(
                    fill(translate("ProgressExchange", "%1 is your data file: choose another file name."), {name}));
        if (target.parent_path() == resolved(backupsFolder(data)))
            throw std::invalid_argument(
                fill(translate("ProgressExchange", "%1 is in the backups folder: choose another folder."), {name}));
    }
    // This covers data files other than the open one, wherever they are.
    if (fs::exists(file) && isSorimoDataFile(file))
        throw std::invalid_argument(
            fill(translate("ProgressExchange", "%1 is a Sorimo data file or backup: choose another file name."), {name}));
}

// Where the private copy goes: beside the data file (same disk, same rights).
fs::path workFolderFor(SQLiteDatabase& db) {
    const std::string data = db.fileName();
    // The temporary directory serves only a database that has no file name.
    if (!data.empty()) return fs::path(data).parent_path();
    return fs::temp_directory_path();
}

// An absent value is stored as SQL NULL, which the duplicate check on answers later has to compare
// with IS.
SqlValue opt(const std::optional<std::int64_t>& v) { return v ? SqlValue(*v) : SqlValue::null(); }

// The checked rows in temporary tables of the live connection, for the merge.
void stage(SQLiteDatabase& db, const FileContent& c) {
    db.exec("CREATE TEMP TABLE import_sessions (file_id INTEGER PRIMARY KEY, item_type INTEGER, test_types TEXT, "
            "start_time INTEGER, end_time INTEGER, item_count INTEGER, correct_count INTEGER, "
            "unique_item_count INTEGER, unique_correct_count INTEGER)");
    // file_id is the session's position in c.sessions, not an id of this data file.
    // FileAnswer::session must use the same numbering, because the answers are joined to their
    // sessions through it.
    for (size_t i = 0; i < c.sessions.size(); ++i) {
        const FileSession& s = c.sessions[i];
        db.exec("INSERT INTO temp.import_sessions VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {static_cast<std::int64_t>(i), s.itemType, s.testTypes, s.start, opt(s.end), opt(s.itemCount),
                 opt(s.correctCount), opt(s.uniqueItemCount), opt(s.uniqueCorrectCount)});
    }
    db.exec("CREATE TEMP TABLE import_answers (session INTEGER, test_type INTEGER, question INTEGER, wrong INTEGER, "
            "certainty INTEGER, time INTEGER)");
    for (const FileAnswer& a : c.answers)
        db.exec("INSERT INTO temp.import_answers VALUES (?, ?, ?, ?, ?, ?)",
                {a.session, a.testType, a.question, opt(a.wrong), a.certainty, a.time});
    // The key allows one score per item and type: a second row for the same pair would fail the
    // insert and with it the import.
    db.exec("CREATE TEMP TABLE import_scores (id INTEGER, type INTEGER, short_score REAL, long_score REAL, "
            "last_correct REAL, PRIMARY KEY (id, type))");
    for (const FileScore& s : c.scores)
        db.exec("INSERT INTO temp.import_scores VALUES (?, ?, ?, ?, ?)",
                {s.id, s.type, s.shortScore, s.longScore, s.last ? SqlValue(*s.last) : SqlValue::null()});
    db.exec("CREATE TEMP TABLE import_snapshots (item_type INTEGER, knowledge_type INTEGER, time INTEGER, "
            "good_count INTEGER, meh_count INTEGER, bad_count INTEGER, long_score_partition TEXT, long_score_sum REAL)");
    for (const FileSnapshot& s : c.snapshots)
        db.exec("INSERT INTO temp.import_snapshots VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {s.itemType, s.knowledgeType, s.time, s.good, s.meh, s.bad, s.partition, s.longSum});
    db.exec("CREATE TEMP TABLE import_enabled (item_table TEXT, id INTEGER)");
    for (const auto& [table, id] : c.enabled) db.exec("INSERT INTO temp.import_enabled VALUES (?, ?)", {table, id});
    db.exec("CREATE TEMP TABLE import_selections (kind TEXT, file_id INTEGER, name TEXT)");
    for (const FileSelection& s : c.selections)
        db.exec("INSERT INTO temp.import_selections VALUES (?, ?, ?)", {s.kind, s.id, s.name});
    // Members carry the kind next to the selection id because kanji and word selections are
    // numbered separately: selection 1 may exist in both.
    db.exec("CREATE TEMP TABLE import_members (kind TEXT, file_id INTEGER, item INTEGER)");
    for (const FileMember& m : c.members)
        db.exec("INSERT INTO temp.import_members VALUES (?, ?, ?)", {m.kind, m.selection, m.item});
}

// Temporary tables last as long as the connection, so a new staging table must be listed here too,
// or the next import would fail on its CREATE. Two of these are created outside stage():
// import_session_map and import_items.
const char* const kStagingTables[] = {"import_sessions",  "import_session_map", "import_answers",
                                      "import_scores",    "import_snapshots",   "import_enabled",
                                      "import_selections", "import_members",    "import_items"};

void dropStaging(SQLiteDatabase& db) {
    for (const char* t : kStagingTables) db.exec(std::string("DROP TABLE IF EXISTS temp.") + t);
}

}  // namespace

ExportReport exportProgress(SQLiteDatabase& db, const fs::path& file) {
    refuseExportTarget(db, file);
    const fs::path partial = file.string() + ".partial";
    // A partial file left by an interrupted export would be attached with its tables in it, and
    // the CREATE TABLE statements below would fail.
    removeWithLogs(partial);
    ExportReport r;
    try {
        db.exec("ATTACH DATABASE ? AS exp", {sqlitePath(partial)});
        try {
            // One transaction makes all copied tables come from the same state of the data file.
            // The object goes out of scope before either DETACH runs, as SQLite refuses to detach
            // a database that a transaction still uses.
            Transaction t(db);
            for (std::string_view table : kLearningTables) {
                const std::string T(table);
                // CREATE TABLE AS copies column names and rows but no keys, indexes or
                // constraints, so the exported tables enforce nothing by themselves.
                db.exec("CREATE TABLE exp." + T + " AS SELECT * FROM main." + T);
            }
            db.exec("CREATE TABLE exp.enabled_items (item_table TEXT NOT NULL, id INTEGER NOT NULL)");
            for (std::string_view table : kItemTables) {
                // Only kanjis has the radical column to filter on; its rows with another value
                // than 0 are left out of the chosen items.
                const std::string study = table == "kanjis" ? " AND radical = 0" : "";
                db.exec("INSERT INTO exp.enabled_items SELECT ?, id FROM main." + std::string(table) +
                            " WHERE enabled = 1" + study,
                        {std::string(table)});
            }
            db.exec("CREATE TABLE exp.export_info (key TEXT PRIMARY KEY, value TEXT)");
            // The value column has TEXT affinity, so the export time is stored as text although it
            // is passed as an integer.
            db.exec("INSERT INTO exp.export_info VALUES ('format', ?), ('build_id', ?), ('exported_at', ?)",
                    {std::string(kExportFormat), buildIdOfMain(db), static_cast<std::int64_t>(std::time(nullptr))});
            // Counted in the exported tables, so the report describes what the file holds.
            r.scores = count(db, "exp.item_scores");
            r.sessions = count(db, "exp.sessions");
            r.answers = count(db, "exp.session_items");
            r.snapshots = count(db, "exp.stats_snapshots");
            r.enabledItems = count(db, "exp.enabled_items");
            r.selections = count(db, "exp.kanjis_selection") + count(db, "exp.word_selection");
            t.commit();
        } catch (...) {
            db.exec("DETACH DATABASE exp");
            throw;
        }
        db.exec("DETACH DATABASE exp");
    } catch (...) {
        // By now the file is detached on either path, so nothing on this connection holds it open.
        removeWithLogs(partial);
        throw;
    }
    removeCompanions(partial);
    // The target name is touched only here, so a failure while copying leaves a file already there
    // as it was.
    renameDurably(partial, file);
    return r;
}

namespace {

// The file's sessions (each once) and their answers (each once), with the
// log's indexes and counts kept or rebuilt as the share of new answers says.
void mergeSessionsAndAnswers(SQLiteDatabase& db, ImportReport& r) {
    // Type, test types and start time identify a session. End time and counts are not compared, so
    // a session found on both sides keeps the values it has here.
    const std::string sameSession =
        "m.item_type = s.item_type AND m.test_types = s.test_types AND m.start_time = s.start_time";
    // A session made by this import holds none of the file's answers yet:
    // only answers of sessions already here need the look-up for a duplicate.
    const std::int64_t sessionsBefore = db.scalarInt("SELECT COALESCE(MAX(id), 0) FROM main.sessions").value_or(0);
    db.exec("INSERT INTO main.sessions (item_type, test_types, start_time, end_time, item_count, correct_count, "
            "unique_item_count, unique_correct_count) SELECT s.item_type, s.test_types, s.start_time, s.end_time, "
            "s.item_count, s.correct_count, s.unique_item_count, s.unique_correct_count FROM temp.import_sessions s "
            "WHERE NOT EXISTS (SELECT 1 FROM main.sessions m WHERE " + sameSession + ") ORDER BY s.file_id");
    r.sessionsAdded = changes(db);
    db.exec("CREATE TEMP TABLE import_session_map (old_id INTEGER PRIMARY KEY, new_id INTEGER)");
    // Maps each file session to its row here, whether just added or already present. With
    // sessionsBefore at 40, a session that matches row 7 maps to 7 and a new one to 41 or above.
    // That limit splits the answers into the two inserts below.
    db.exec("INSERT INTO temp.import_session_map SELECT s.file_id, (SELECT min(m.id) FROM main.sessions m WHERE " +
            sameSession + ") FROM temp.import_sessions s");
    // Many answers at once: the per-answer counts are rebuilt once after them.
    suspendAnswerCounts(db);
    const std::string answers = "INSERT INTO main.session_items (id_session, test_type, id_item_question, "
                                "id_item_wrong, certainty, time) SELECT map.new_id, i.test_type, i.question, i.wrong, "
                                "i.certainty, i.time FROM temp.import_answers i JOIN temp.import_session_map map ON "
                                "map.old_id = i.session ";
    // Answers of sessions that were already here, row 7 in the example. IS is needed for the wrong
    // pick: with =, two NULLs would not match, and importing the same file twice would double
    // those answers. This runs before any index is dropped, so its look-ups can still use them.
    db.exec(answers + "WHERE map.new_id <= ?1 AND NOT EXISTS (SELECT 1 FROM main.session_items m WHERE "
                      "m.id_session = map.new_id AND m.test_type = i.test_type AND m.id_item_question = i.question "
                      "AND m.id_item_wrong IS i.wrong AND m.certainty = i.certainty AND m.time = i.time) ORDER BY "
                      "i.rowid",
            {sessionsBefore});
    r.answersAdded = changes(db);
    // Counted before the insert because the choice about the indexes depends on it.
    const std::int64_t fresh =
        db.scalarInt("SELECT COUNT(*) FROM temp.import_answers i JOIN temp.import_session_map map ON map.old_id = "
                     "i.session WHERE map.new_id > ?",
                     {sessionsBefore})
            .value_or(0);
    const std::int64_t held = db.scalarInt("SELECT COUNT(*) FROM main.session_items").value_or(0);
    // Indexes built once over the whole log cost less than updated row by
    // row when the import brings a good share of it (a move to a new computer).
    std::vector<std::string> indexes;
    // Both conditions must hold: more than 10,000 new answers, and more than a quarter of those
    // held. 20,000 new against 70,000 held drops the indexes (80,000 > 70,000); against 90,000
    // they stay.
    if (fresh > 10'000 && fresh * 4 > held) {
        // Indexes SQLite made itself for a UNIQUE or PRIMARY KEY constraint have no sql text and
        // cannot be dropped, so they are passed over.
        for (const SqlRow& row : db.rows("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND "
                                         "tbl_name = 'session_items' AND sql IS NOT NULL")) {
            indexes.push_back(row[1].textValue());
            db.exec("DROP INDEX main.\"" + row[0].textValue() + "\"");
        }
    }
    db.exec(answers + "WHERE map.new_id > ?1 ORDER BY i.rowid", {sessionsBefore});
    r.answersAdded += changes(db);
    // Each index is made again from its own stored statement. Dropping and creating belong to the
    // surrounding transaction, so a rollback brings the old indexes back.
    for (const std::string& sql : indexes) db.exec(sql);
    resumeAnswerCounts(db, "main", r.answersAdded > 0);  // no new answer: the counts stand

}

// Each score from the side that answered the item last; snapshots the log lacks.
void mergeScoresAndSnapshots(SQLiteDatabase& db, ImportReport& r) {
    // A missing time counts as -1, older than any real one. The file's 500 replaces our NULL, but
    // on a tie, 500 against 500 or NULL against NULL, our row stays. SQLite also needs the WHERE
    // here: without one it would read ON CONFLICT as the start of a join condition.
    db.exec("INSERT INTO main.item_scores (id, type, short_score, long_score, last_correct) "
            "SELECT i.id, i.type, i.short_score, i.long_score, i.last_correct FROM temp.import_scores i "
            "LEFT JOIN main.item_scores m ON m.id = i.id AND m.type = i.type "
            "WHERE m.id IS NULL OR ifnull(i.last_correct, -1) > ifnull(m.last_correct, -1) "
            "ON CONFLICT (id, type) DO UPDATE SET short_score = excluded.short_score, "
            "long_score = excluded.long_score, last_correct = excluded.last_correct");
    // Covers both rows inserted and rows overwritten.
    r.scoresTaken = changes(db);
    // A snapshot that collides with a unique key of the table is skipped, and ours is kept.
    db.exec("INSERT OR IGNORE INTO main.stats_snapshots (item_type, knowledge_type, time, good_count, meh_count, "
            "bad_count, long_score_partition, long_score_sum) SELECT item_type, knowledge_type, time, good_count, "
            "meh_count, bad_count, long_score_partition, long_score_sum FROM temp.import_snapshots");
    r.snapshotsAdded = changes(db);

}

// The file's chosen items and saved selections, unioned with ours.
void mergeChosenItems(SQLiteDatabase& db, ImportReport& r) {
    for (std::string_view table : kItemTables) {
        const std::string T(table);
        // A component is never chosen, whatever the file says.
        const std::string study = table == "kanjis" ? " AND radical = 0" : "";
        // Items are only ever switched on here; one the file does not list keeps its state. The
        // test enabled = 0 keeps items already on out of the count.
        db.exec("UPDATE main." + T + " SET enabled = 1 WHERE enabled = 0" + study +
                    " AND id IN (SELECT id FROM temp.import_enabled WHERE item_table = ?)",
                {T});
        r.itemsEnabled += changes(db);
    }
    for (auto [kind, sel, members, col] :
         {std::tuple{"kanjis", "kanjis_selection", "kanjis_item_selection", "id_kanji"},
          std::tuple{"word", "word_selection", "word_item_selection", "id_word"}}) {
        const std::string K(kind), S(sel), M(members), C(col);
        // Selections are matched by name within their kind. One that exists here keeps its row and
        // gains the file's members.
        db.exec("INSERT INTO main." + S + " (name) SELECT name FROM temp.import_selections WHERE kind = ? AND "
                "name NOT IN (SELECT name FROM main." + S + ") ORDER BY file_id",
                {K});
        r.selectionsAdded += changes(db);
        // Must follow the insert above, because it finds the target selection by name. If ours
        // holds items 5 and 7 and the file's 5 and 9, only 9 is new; OR IGNORE passes over a
        // member the table's key already holds.
        db.exec("INSERT OR IGNORE INTO main." + M + " (id_selection, " + C + ") SELECT ms.id_selection, im.item "
                "FROM temp.import_members im JOIN temp.import_selections s ON s.kind = im.kind AND s.file_id = "
                "im.file_id JOIN main." + S + " ms ON ms.name = s.name WHERE im.kind = ?",
                {K});
        r.selectionMembersAdded += changes(db);
    }
}

// How many of the file's items this dictionary does not have.
std::int64_t countMissingItems(SQLiteDatabase& db, const FileContent& content) {
    // The file's distinct items gathered here (a few thousand) rather than
    // by a union over every answer in SQL.
    std::set<std::int64_t> items;
    // Wrong picks and selection members are not gathered. The set removes repeats, which the
    // primary key of import_items would reject.
    for (const auto& e : content.enabled) items.insert(e.second);
    for (const FileScore& sc : content.scores) items.insert(sc.id);
    for (const FileAnswer& a : content.answers) items.insert(a.question);
    db.exec("CREATE TEMP TABLE import_items (id INTEGER PRIMARY KEY)");
    for (std::int64_t id : items) db.exec("INSERT INTO temp.import_items VALUES (?)", {id});
    // An id counts as known when any of the three item tables has it.
    return db.scalarInt("SELECT COUNT(*) FROM temp.import_items x WHERE x.id NOT IN (SELECT id FROM main.kanas) "
                        "AND x.id NOT IN (SELECT id FROM main.kanjis) AND x.id NOT IN (SELECT id FROM main.words)")
        .value_or(0);
}

}  // namespace

ImportReport importProgress(SQLiteDatabase& db, const fs::path& file, const ImportLimits& limits) {
    // The file is read completely before the transaction begins, so a slow or refused file holds
    // no write on the data file. At the end of the block the source is closed before the copy it
    // reads is destroyed, as locals go in reverse order.
    FileContent content;
    {
        const std::string refusal = translate("Import", kImportRefusal);
        PrivateCopy copy(file, workFolderFor(db), limits.fileBytes, refusal);
        UntrustedDatabase source(copy.file(), limits.textBytes, limits.readTime, refusal);
        content = readProgressFile(source, limits);
    }

    ImportReport r;
    Transaction t(db);
    // Clears what an earlier import on this connection may have left, since stage() creates the
    // tables anew.
    dropStaging(db);
    stage(db, content);
    // Only reported: a file from another dictionary build is still merged.
    r.otherBuild = content.buildId != buildIdOfMain(db);
    mergeSessionsAndAnswers(db, r);
    mergeScoresAndSnapshots(db, r);
    mergeChosenItems(db, r);
    // Runs after both merges, because it looks up times in the answer log, which by now includes
    // the file's answers.
    r.scoresRepaired = repairScoreTimes(db);
    // The memory follows the merged log.
    if (r.answersAdded > 0 || memoryStatesMissing(db)) rebuildMemoryStates(db);
    // Only a figure for the report: the merges above do not filter on it. It creates import_items,
    // so it has to come before the final dropStaging.
    r.missingItems = countMissingItems(db, content);
    dropStaging(db);
    t.commit();
    return r;
}

}  // namespace sorimo
