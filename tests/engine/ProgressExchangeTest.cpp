// Progress files are untrusted: every bad value refuses the whole file and
// leaves the data file as it was; repeats inside a file count once; the file
// itself is never written; names are paths, never URIs; an export never
// overwrites the data file or a backup.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>

#include "engine/Backups.h"
#include "engine/Clock.h"
#include "engine/ProgressExchange.h"
#include "storage/Files.h"
#include "tests/engine/DataFileFixture.h"

using namespace sorimo;
using namespace sorimo::test;
namespace fs = std::filesystem;

namespace {

// Fixture for the import and export tests. SetUp writes `exported` from `data` and builds `other`
// from a shipped file with one session, one answer and one score, so the importing side starts
// with rows of its own. `variant` makes altered exports, and `state` takes the text snapshot that
// shows whether an import changed anything.
class ProgressExchange : public UserData {
protected:
    fs::path exported = dir.path() / "progress.sorimo";
    // Another computer: build B with a little progress of its own.
    fs::path other = dir.path() / "other.sqlite";
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so the base one has to be called by hand,
        // and first: the next step opens `data`.
        UserData::SetUp();
        {
            // The inner scope ends this connection before a test copies `exported` or opens it
            // again.
            SQLiteDatabase source(data.string());
            exportProgress(source, exported);
        }
        fs::copy_file(shippedB, other);
        SQLiteDatabase db(other.string());
        // No id is given here. The answer inserted next names session 1, which is the id this row
        // gets as long as the shipped file holds no sessions.
        db.exec("INSERT INTO sessions (item_type, test_types, start_time) VALUES (3, '9', 1700500000)");
        db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                "VALUES (1, 9, 1114114, 2, 1700500001)");
        // The score carries the time of the answer above, 1700500001, so log and score agree
        // before an import starts.
        db.exec("INSERT INTO item_scores VALUES (1114114, 1, 0.7, 0.3, 1700500001.0)");
    }
    // The whole state an import could touch: learning rows and chosen items.
    std::string state(const fs::path& file) {
        SQLiteDatabase db(file.string());
        std::string chosen;
        // ORDER BY 1 sorts the merged ids of the three tables, so two snapshots differ only when
        // the chosen ids differ, not because rows came back in another order.
        for (const SqlRow& r : db.rows("SELECT id FROM kanas WHERE enabled = 1 UNION ALL SELECT id FROM kanjis WHERE "
                                       "enabled = 1 UNION ALL SELECT id FROM words WHERE enabled = 1 ORDER BY 1"))
            chosen += std::to_string(r[0].intValue()) + ",";
        return learningDump(file) + "chosen:" + chosen;
    }
    // A copy of the export changed by `sql`.
    fs::path variant(const std::string& name, const std::string& sql) {
        const fs::path file = dir.path() / (name + ".sorimo");
        // overwrite_existing lets a loop reuse one name. Each call starts again from the unaltered
        // export, so the change of one case is not carried into the next.
        fs::copy_file(exported, file, fs::copy_options::overwrite_existing);
        SQLiteDatabase db(file.string());
        execScript(db, sql);
        return file;
    }
};

// Each hostile or damaged value refuses the file whole, says where, and leaves
// every row of the data file as it was.
TEST_F(ProgressExchange, AFileWithOneBadValueIsRefusedWholeAndChangesNothing) {
    // Ten days ahead is 10 * 86400 = 864000 seconds, counted from the real clock so that the value
    // stays in the future whenever the test runs. Its case can expect only "time:", since the
    // number differs between runs.
    const std::string future = std::to_string(static_cast<std::int64_t>(std::time(nullptr)) + 10 * 86400);
    // `name` labels a failure, `sql` damages a fresh export, and `reason` is a fragment the error
    // message must contain. `sql` is a std::string because one case is put together at run time.
    struct Case {
        const char* name;
        std::string sql;
        const char* reason;
    };
    // Some values need explaining. 9e999 overflows to infinity in SQLite. hex() doubles the
    // length, so zeroblob(1000000) gives 2,000,000 characters and zeroblob(1000) gives 2,000, and
    // the two meet different limits with different messages. The recursive view has no last row,
    // so it must be refused from the schema: reading it to the end would never finish.
    const std::vector<Case> cases = {
        {"certainty 99", "UPDATE session_items SET certainty = 99 WHERE rowid = 3", "certainty: 99 is outside 0..2"},
        {"test type 1000", "UPDATE session_items SET test_type = 1000 WHERE rowid = 2", "test_type: 1000 is outside"},
        {"an infinite score", "UPDATE item_scores SET short_score = 9e999 WHERE rowid = 1", "short_score: outside"},
        {"a score of 1.5", "UPDATE item_scores SET long_score = 1.5 WHERE rowid = 2", "long_score: outside"},
        {"a time of 1e300", "UPDATE session_items SET time = 1e300 WHERE rowid = 4", "time: not a whole number"},
        {"a time of 0", "UPDATE session_items SET time = 0 WHERE rowid = 4", "time: 0 is outside"},
        {"a time in the future", "UPDATE session_items SET time = " + future + " WHERE rowid = 4", "time:"},
        {"a score time of 1e300", "UPDATE item_scores SET last_correct = 1e300 WHERE rowid = 1", "last_correct: outside"},
        {"a negative id", "UPDATE session_items SET id_item_question = -5 WHERE rowid = 1", "id_item_question: -5"},
        {"an id of 2^62", "UPDATE session_items SET id_item_question = 4611686018427387904 WHERE rowid = 1",
         "id_item_question: 4611686018427387904 is outside"},
        {"text in an integer column", "UPDATE session_items SET id_item_question = 'abc' WHERE rowid = 1",
         "id_item_question: not a whole number"},
        {"a 2 MB text", "UPDATE sessions SET test_types = hex(zeroblob(1000000)) WHERE rowid = 1",
         "a value in it is longer than any progress file holds"},
        {"a 2 kB text", "UPDATE sessions SET test_types = hex(zeroblob(1000)) WHERE rowid = 1", "test_types: too long"},
        {"a list that is no list of tests", "UPDATE sessions SET test_types = '9,x' WHERE rowid = 1",
         "is not a list of test types"},
        {"an endless view in place of a table",
         "DROP TABLE session_items; CREATE VIEW session_items AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL "
         "SELECT x + 1 FROM r) SELECT 1 AS id_session, 9 AS test_type, 1114112 AS id_item_question, NULL AS "
         "id_item_wrong, 2 AS certainty, 1700000000 + x AS time FROM r",
         "it holds a view (session_items)"},
        {"a trigger", "CREATE TRIGGER t AFTER INSERT ON sessions BEGIN SELECT 1; END", "it holds a trigger"},
        {"a virtual table", "CREATE VIRTUAL TABLE v USING rtree(id, a, b)", "virtual table"},
        {"a missing table", "DROP TABLE item_scores", "the table item_scores is missing"},
        {"an answer of no session",
         "INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES (999, 9, "
         "1114112, 2, 1700000000)",
         "no session 999 in the file"},
        {"two scores for one item", "INSERT INTO item_scores SELECT * FROM item_scores LIMIT 1",
         "two scores for the same item"},
        {"two sessions under one id",
         "INSERT INTO sessions SELECT id, item_type, test_types, start_time + 1, end_time, item_count, "
         "correct_count, unique_item_count, unique_correct_count FROM sessions LIMIT 1",
         "two different sessions share the id"},
        {"another format", "UPDATE export_info SET value = 'other' WHERE key = 'format'", "not a Sorimo progress file"},
        {"no item table", "UPDATE enabled_items SET item_table = 'sqlite_master' WHERE rowid = 1", "is no item table"},
        {"a partition of text", "UPDATE stats_snapshots SET long_score_partition = '1,2,x' WHERE rowid = 1",
         "long_score_partition"},
    };
    const std::string before = state(other);
    // One connection serves these cases and the damaged files further down, so a refusal has to
    // leave it fit for the next import.
    SQLiteDatabase db(other.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = variant("bad", c.sql);
        // A try block takes the place of EXPECT_THROW because the message is checked too. An
        // exception of another type is not caught here and fails the test.
        try {
            importProgress(db, file);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "imported";
        } catch (const SqlError& e) {
            EXPECT_NE(e.message().find("the progress file cannot be imported: "), std::string::npos) << e.message();
            // The prefix checked above is common to these refusals. This fragment shows that the
            // file was refused for the value the case planted and not for some other reason.
            EXPECT_NE(e.message().find(c.reason), std::string::npos) << e.message();
        }
        // Placed after the try block, so the data file is compared even when the import wrongly
        // succeeded.
        EXPECT_EQ(state(other), before);
    }
    // Damaged bytes and a cut file: refused, nothing changed.
    const std::string bytes = bytesOf(exported);
    // The first content keeps bytes 0 to 4095, header included, and replaces bytes 4096 to 8191,
    // so the file still begins like a database. It needs an export of at least 8192 bytes, or
    // substr(8192) throws. The second ends at byte 3000, inside the first page. The third is 15
    // characters, one byte short of SQLite's 16-byte file signature.
    for (auto [name, content] : {std::pair{"page 2 overwritten", bytes.substr(0, 4096) + std::string(4096, '\x5a') +
                                                                    bytes.substr(8192)},
                                 std::pair{"cut short", bytes.substr(0, 3000)},
                                 std::pair{"not a database", std::string("SQLite format 3")}}) {
        SCOPED_TRACE(name);
        const fs::path file = dir.path() / "damaged.sorimo";
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the import opens the file. Binary mode keeps them unaltered on platforms that
        // translate line ends.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        EXPECT_THROW(importProgress(db, file), SqlError);
        EXPECT_EQ(state(other), before);
    }
}

// The same answer twice in a file, and one session under two ids: each counts
// once, and a second import adds nothing.
TEST_F(ProgressExchange, RepeatsInsideAFileCountOnce) {
    // The first statement doubles the 15 answers to 30. The second copies session 1 under id 101.
    // The third gives that copy the answers of session 1, which are already doubled, so each of
    // them now stands in the file four times.
    const fs::path file = variant("repeats",
                                  "INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, "
                                  "certainty, time) SELECT id_session, test_type, id_item_question, id_item_wrong, "
                                  "certainty, time FROM session_items;"
                                  "INSERT INTO sessions SELECT id + 100, item_type, test_types, start_time, end_time, "
                                  "item_count, correct_count, unique_item_count, unique_correct_count FROM sessions "
                                  "WHERE id = 1;"
                                  "INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, "
                                  "certainty, time) SELECT id_session + 100, test_type, id_item_question, id_item_wrong, "
                                  "certainty, time FROM session_items WHERE id_session = 1");
    SQLiteDatabase db(other.string());
    ImportReport r = importProgress(db, file);
    // The file holds four session rows, but the copy under id 101 matches session 1 in everything
    // except its id, which leaves three.
    EXPECT_EQ(r.sessionsAdded, 3);
    EXPECT_EQ(r.answersAdded, 15);
    // The 15 distinct answers of the file plus the one that `other` had from SetUp.
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM session_items"), 16);
    EXPECT_EQ(importProgress(db, file).answersAdded, 0);
}

// Score rows an older version stamped at time 0 take their time from the log.
TEST_F(ProgressExchange, ScoresStampedAtTimeZeroTakeTheTimeOfTheirNewestAnswer) {
    // Three outcomes are set up: a score whose item appears in the log, an empty score with no
    // answer behind it, and a score above zero with no answer behind it. They end up dated,
    // dropped and kept without a time.
    const fs::path file = variant("legacy",
                                  "INSERT INTO item_scores VALUES (1114114, 1, 0.0, 0.0, 0);"  // a wrong pick in the log
                                  "INSERT INTO item_scores VALUES (1114115, 1, 0.0, 0.0, 0);"  // nothing in the log
                                  "INSERT INTO item_scores VALUES (1114115, 3, 0.4, 0.2, 0)");
    // A fresh copy is used because `other` already has a score for item 1114114 of type 1, dated
    // 1700500001, which would compete with the row under test.
    fs::path target = dir.path() / "target.sqlite";
    fs::copy_file(shippedB, target);
    SQLiteDatabase db(target.string());
    ImportReport r = importProgress(db, file);
    // The dropped row counts as repaired too: one dated, one dropped, one cleared to NULL.
    EXPECT_EQ(r.scoresRepaired, 3);
    // The expected time is read from the export's own log, counting the item both as the one asked
    // and as the wrong pick.
    EXPECT_EQ(db.scalarDouble("SELECT last_correct FROM item_scores WHERE id = 1114114 AND type = 1"),
              static_cast<double>(countIn(exported, "SELECT MAX(time) FROM session_items WHERE id_item_wrong = "
                                                    "1114114 OR id_item_question = 1114114")));
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM item_scores WHERE id = 1114115 AND type = 1"), 0);
    // A score of 0.4 is worth keeping, but no answer tells its time, so the time becomes NULL and
    // not 0.
    EXPECT_TRUE(db.rows("SELECT last_correct FROM item_scores WHERE id = 1114115 AND type = 3")[0][0].isNull());
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM item_scores WHERE last_correct = 0"), 0);
}

// A WAL-mode file with its log beside it: the log's rows are read, and
// neither file is written (nothing folded in, nothing deleted).
TEST_F(ProgressExchange, TheImportedFileAndItsLogAreNeverWritten) {
    // This connection must stay open until the end of the test: when the last connection to a WAL
    // database closes, SQLite normally folds the log into the file and deletes it.
    SQLiteDatabase writer(exported.string());
    // With automatic checkpoints off, the rows below stay in the -wal file and do not reach the
    // main file.
    writer.exec("PRAGMA wal_autocheckpoint = 0");
    writer.exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (50, 3, '9', 1700900000)");
    writer.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                "VALUES (50, 9, 1114112, 2, 1700900001)");
    // Guards the test itself: with an empty log, the comparisons below would prove nothing about
    // reading it.
    ASSERT_GT(fs::file_size(exported.string() + "-wal"), 0u);
    const std::string file = bytesOf(exported), log = bytesOf(exported.string() + "-wal");
    SQLiteDatabase db(other.string());
    ImportReport r = importProgress(db, exported);
    EXPECT_EQ(r.answersAdded, 16) << "the row in the log is part of the file";
    EXPECT_EQ(bytesOf(exported), file);
    EXPECT_EQ(bytesOf(exported.string() + "-wal"), log);
}

// Names are paths: one that looks like a URI is exported to and imported from as it reads.
TEST_F(ProgressExchange, NamesThatLookLikeUrisAreFileNames) {
    const fs::path before = fs::current_path();
    // The name has to be relative, since an absolute path would not begin with "file:". Changing
    // the working directory makes it land in the temporary folder.
    fs::current_path(dir.path());
    // Read as a URI, this would name notes.db, with ".sorimo" as the fragment after the #. The
    // decoy notes.db written below would then be the file that is opened.
    const fs::path name = "file:notes.db#.sorimo";
    {
        std::ofstream(dir.path() / "notes.db") << "my notes";
        SQLiteDatabase source(data.string());
        EXPECT_EQ(exportProgress(source, name).answers, 15);
    }
    EXPECT_EQ(bytesOf(dir.path() / "notes.db"), "my notes") << "another file was written";
    ASSERT_TRUE(fs::exists(dir.path() / name));
    SQLiteDatabase db(other.string());
    EXPECT_EQ(importProgress(db, name).answersAdded, 15);
    fs::current_path(before);
}

// An export never lands on the data file, its log, a backup or another data file.
TEST_F(ProgressExchange, AnExportRefusesTheDataFileABackupAndAnyDataFile) {
    const fs::path backup = writeBackup(data, backupsFolder(data), 1'700'000'000);
    const fs::path copy = dir.path() / "elsewhere.sqlite";
    fs::copy_file(data, copy);
    SQLiteDatabase source(data.string());
    // The -wal path and "new.sorimo" need not exist yet, so a refusal there rests on the path
    // alone. `copy` shares neither name nor folder with `data`, so comparing paths with the open
    // file would not catch it.
    for (const fs::path& target : {data, fs::path(data.string() + "-wal"), backup,
                                   backupsFolder(data) / "new.sorimo", copy}) {
        SCOPED_TRACE(target);
        // Recorded before the attempt, because a refused export must not leave a new, empty file
        // behind either.
        const bool existed = fs::exists(target);
        const std::string bytes = existed ? bytesOf(target) : "";
        EXPECT_THROW(exportProgress(source, target), std::invalid_argument);
        EXPECT_EQ(fs::exists(target), existed);
        // The log is left out of the byte comparison because it belongs to the database that
        // `source` holds open, and its content may change for reasons other than the export.
        if (existed && target != fs::path(data.string() + "-wal")) EXPECT_EQ(bytesOf(target), bytes);
    }
    EXPECT_EQ(checkDataFile(data), "");
    EXPECT_EQ(checkDataFile(backup), "");
}

}  // namespace
