// Thousands of damaged and hostile progress files made from a real export
// (byte flips, cuts, views and triggers in place of tables, wrong types,
// out-of-range values, huge rows): each is refused with the data file
// unchanged, or merged whole with valid values; the file itself is never
// written; no crash, no hang. SORIMO_IMPORT_FILES sets how many (300 by
// default; scripts/fuzz.sh runs 10,000).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "engine/Answers.h"
#include "engine/ProgressExchange.h"
#include "engine/Sessions.h"
#include "storage/Files.h"
#include "tests/support/Fixture.h"

using namespace sorimo;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Dumps the learner's tables in full, so a refused import can be compared value by value. Ordering
// makes the text independent of how rows are stored. Of the content tables only the ids of enabled
// items go in, as that is the part a learner changes.
std::string learningState(SQLiteDatabase& db) {
    std::string out;
    for (const char* t : {"item_scores", "sessions", "session_items", "stats_snapshots", "kanjis_selection",
                          "kanjis_item_selection", "word_selection", "word_item_selection"})
        for (const SqlRow& r : db.rows(std::string("SELECT * FROM ") + t + " ORDER BY 1, 2")) {
            for (const SqlValue& v : r)
                out += v.isNull() ? "N" : v.isText() ? v.textValue() : v.isInt() ? std::to_string(v.intValue())
                                                                                : std::to_string(v.realValue());
            out += ";";
        }
    for (const SqlRow& r : db.rows("SELECT id FROM kanas WHERE enabled = 1 UNION ALL SELECT id FROM kanjis WHERE "
                                   "enabled = 1 UNION ALL SELECT id FROM words WHERE enabled = 1"))
        out += std::to_string(r[0].intValue()) + ",";
    return out;
}

// Rows that no valid import can leave behind.
std::int64_t invalidRows(SQLiteDatabase& db) {
    // Now plus two days: times a little ahead of the local clock still pass.
    const std::string latest = std::to_string(static_cast<std::int64_t>(std::time(nullptr)) + 2 * 86400);
    std::int64_t n = 0;
    // The typeof checks matter because SQLite can store a value of another type than the column
    // declares, and a range check alone compares by type before value. Answers that point to a
    // session which does not exist are counted as well.
    for (const std::string& sql : {
             "SELECT COUNT(*) FROM item_scores WHERE typeof(short_score) NOT IN ('real', 'integer') OR short_score NOT "
             "BETWEEN 0 AND 1 OR long_score NOT BETWEEN 0 AND 1 OR type NOT BETWEEN 1 AND 3 OR (last_correct IS NOT "
             "NULL AND (last_correct <= 0 OR last_correct > " + latest + "))",
             "SELECT COUNT(*) FROM session_items WHERE typeof(time) != 'integer' OR time <= 0 OR time > " + latest +
                 " OR test_type NOT BETWEEN 1 AND 18 OR certainty NOT BETWEEN 0 AND 2 OR typeof(id_item_question) != "
                 "'integer' OR id_item_question <= 0 OR id_session NOT IN (SELECT id FROM sessions)",
             std::string("SELECT COUNT(*) FROM sessions WHERE item_type NOT BETWEEN 1 AND 4 OR typeof(test_types) != "
                         "'text' OR length(test_types) > 1000 OR start_time <= 0"),
             std::string("SELECT COUNT(*) FROM stats_snapshots WHERE knowledge_type NOT BETWEEN 1 AND 3 OR "
                         "long_score_sum < 0 OR length(long_score_partition) > 1000"),
             std::string("SELECT COUNT(*) FROM word_selection WHERE typeof(name) != 'text' OR length(name) > 1000"),
         })
        n += db.scalarInt(sql).value_or(0);
    return n;
}

// Two files made once for the whole test: a data file with content and no answers, and an export
// from a copy of it that has been used. Both share the same item ids, so the imported rows refer
// to items that exist.
struct Corpus {
    test::TempDir dir;
    fs::path data, exported;
    Corpus() {
        data = dir.path() / "data.sqlite";
        {
            test::FixtureDb f;
            f.basicHiragana(20);
            for (int i = 0; i < 10; ++i) f.kanji(0x4E00 + i, "a", "", "x");
            // Word ids start at 0x110000, which is 1114112 in decimal, the form used in the SQL
            // below.
            for (int i = 0; i < 10; ++i) f.word(0x110000 + i, "w", "r", "m", i + 1);
            f.sql().exec("VACUUM INTO ?", {data.string()});
        }
        // The export: a few weeks of another learner's answers, scores, snapshots and selections.
        const fs::path other = dir.path() / "other.sqlite";
        fs::copy_file(data, other);
        {
            SorimoDatabase db(std::make_unique<SQLiteDatabase>(other.string()));
            // Twelve rounds of 15 answers make 180. In each round a = 0, 4, 8 and 12 are dontKnow
            // with a wrong item, so 48 answers are wrong. Shifting by day spreads them over the
            // ten kana.
            for (int day = 0; day < 12; ++day) {
                const auto session = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
                for (int a = 0; a < 15; ++a)
                    markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042 + 2 * ((a + day) % 10),
                               a % 4 ? Certainty::sure : Certainty::dontKnow,
                               a % 4 ? std::nullopt : std::optional<std::int64_t>(0x3044));
                commitAllSessions(db);
            }
            db.sql.exec("INSERT INTO kanjis_selection (name) VALUES ('mine'), ('yours')");
            // The literals are ids made above: 19968 is 0x4E00, the first kanji. "mine" gets two
            // kanji and "yours" one.
            db.sql.exec("INSERT INTO kanjis_item_selection VALUES (1, 19968), (1, 19969), (2, 19970)");
            db.sql.exec("INSERT INTO word_selection (name) VALUES ('food')");
            db.sql.exec("INSERT INTO word_item_selection VALUES (1, 1114112)");
            // Enables the first three words, 1114112 to 1114114.
            db.sql.exec("UPDATE words SET enabled = 1 WHERE id < 1114115");
        }
        exported = dir.path() / "progress.sorimo";
        SQLiteDatabase source(other.string());
        exportProgress(source, exported);
    }
};

// One mutation of the export, as SQL run on a copy (or bytes changed after).
struct Mutator {
    // Held by reference: the test draws from the same generator, so an added or removed draw
    // changes each case that follows.
    std::mt19937_64& rng;
    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    int pick(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }

    std::string hostileValue() {
        static const char* values[] = {"NULL", "-1", "0", "4611686018427387904", "-9223372036854775808", "1e300",
                                       "-1e300", "9e999", "'text'", "X'00ff'", "0.5", "1.5", "2", "19", "99",
                                       "'1,2,3'", "''", "printf('%.*c', 5000, 'x')", "1700000000", "17000000000",
                                       "zeroblob(100)", "'2'"};
        // One time in four, a random integer. The shift by 0 to 63 bits varies its size from the
        // full 64-bit range down to 0 or -1, so small values turn up as well.
        if (pick(4) == 0) return std::to_string(static_cast<std::int64_t>(rng()) >> pick(64));
        // These are pieces of SQL and not bound values, so SQLite evaluates them: 9e999 becomes
        // infinity, and the printf builds a text of 5,000 characters, past the 1,000 that
        // invalidRows allows.
        return values[pick(static_cast<int>(std::size(values)))];
    }
    // Returns one statement, or two for the view, that may well fail on the file at hand, for
    // instance when an earlier mutation dropped the table. The caller expects that.
    std::string sql() {
        static const std::pair<const char*, std::vector<const char*>> tables[] = {
            {"sessions", {"id", "item_type", "test_types", "start_time", "end_time", "item_count", "correct_count"}},
            {"session_items", {"id", "id_session", "test_type", "id_item_question", "id_item_wrong", "certainty", "time"}},
            {"item_scores", {"id", "type", "short_score", "long_score", "last_correct"}},
            {"stats_snapshots", {"item_type", "knowledge_type", "time", "good_count", "long_score_partition",
                                 "long_score_sum"}},
            {"enabled_items", {"item_table", "id"}},
            {"kanjis_selection", {"id_selection", "name"}},
            {"kanjis_item_selection", {"id_selection", "id_kanji"}},
            {"word_selection", {"id_selection", "name"}},
            {"export_info", {"key", "value"}},
        };
        const auto& [table, columns] = tables[pick(static_cast<int>(std::size(tables)))];
        const std::string T = table;
        const std::string col = columns[static_cast<size_t>(pick(static_cast<int>(columns.size())))];
        // Cases 0 to 7 change structure or row counts; 8 to 11 fall to the default, so a third of
        // the draws put a hostile value into a column.
        switch (pick(12)) {
        case 0: return "DROP TABLE " + T;
        // The view's recursion has no end. A reader that trusted the table's name and read to the
        // last row would never finish, so the import has to refuse it or stop by its limits.
        case 1:
            return "DROP TABLE " + T + "; CREATE VIEW " + T + " AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                   "FROM r) SELECT x AS " + col + " FROM r";
        case 2: return "CREATE TRIGGER t" + std::to_string(pick(1000)) + " AFTER INSERT ON " + T + " BEGIN SELECT 1; END";
        case 3: return "CREATE VIRTUAL TABLE v" + std::to_string(pick(1000)) + " USING rtree(id, a, b)";
        case 4: return "ALTER TABLE " + T + " RENAME COLUMN " + col + " TO renamed";
        case 5: return "INSERT INTO " + T + " SELECT * FROM " + T;  // every row twice
        case 6:  // a huge table
            // The cross join adds 20 to 319 copies of each row. For the 180 answers of the corpus
            // that is 3,600 to 57,420 new rows, so some draws stay below the test's limit of
            // 20,000 and others pass it.
            return "INSERT INTO " + T + " SELECT " + T + ".* FROM " + T + ", (WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT "
                   "x + 1 FROM r LIMIT " + std::to_string(20 + pick(300)) + ") SELECT x FROM r)";
        case 7: return "DELETE FROM " + T + " WHERE rowid % 3 = 0";
        default:
            // Touches one to three rows. SQLite's random() is not fed by rng, so the same seed
            // repeats the statement but not the choice of rows.
            return "UPDATE " + T + " SET " + col + " = " + hostileValue() + " WHERE rowid IN (SELECT rowid FROM " + T +
                   " ORDER BY random() LIMIT " + std::to_string(1 + pick(3)) + ")";
        }
    }
    void bytes(std::string& b) {
        switch (pick(3)) {
        // Cuts the file to anything from empty to one byte short.
        case 0: b.resize(static_cast<size_t>(pick(static_cast<int>(b.size())))); break;
        case 1:
            // Flips 1 to 40 single bits, scattered over the file.
            for (int i = 0, n = 1 + pick(40); i < n; ++i) b[static_cast<size_t>(pick(static_cast<int>(b.size())))] ^= 1 << pick(8);
            break;
        default: {
            // Overwrites one aligned block of 4,096 bytes with noise. In a file of 40,960 bytes
            // the block number is 0 to 9, and block 3 covers bytes 12,288 to 16,383. The file must
            // hold at least one full block, or pick would divide by zero.
            const size_t page = static_cast<size_t>(pick(static_cast<int>(b.size() / 4096)) * 4096);
            for (size_t i = page; i < std::min(b.size(), page + 4096); ++i) b[i] = static_cast<char>(rng());
        }
        }
    }
};

TEST(ImportFuzz, DamagedAndHostileFilesAreRefusedOrMergedWholeWithValidValues) {
    Corpus corpus;
    const char* env = std::getenv("SORIMO_IMPORT_FILES");
    const int files = env ? std::atoi(env) : 300;
    // The seed is fixed in both modes but differs between them, so a run with the variable set
    // draws other cases than the default run.
    std::mt19937_64 rng(env ? 7 : 20261217);
    Mutator mutate{rng};
    // Small limits, so that the huge tables made here meet them.
    ImportLimits limits;
    limits.answers = 20'000;
    limits.sessions = 1'000;
    limits.scores = 2'000;
    limits.snapshots = 1'000;
    limits.enabledItems = 2'000;
    limits.selections = 100;
    limits.selectionMembers = 1'000;
    limits.readTime = std::chrono::milliseconds(20'000);
    int refused = 0, merged = 0, sqlCases = 0, byteCases = 0;
    double slowestMs = 0;
    std::map<std::string, int> reasons;
    const fs::path work = corpus.dir.path() / "work.sqlite";
    const fs::path file = corpus.dir.path() / "mutated.sorimo";
    for (int i = 0; i < files; ++i) {
        removeWithLogs(file);
        fs::copy_file(corpus.exported, file);
        // One case in three damages bytes; the others go through SQL and remain files that SQLite
        // can mostly open.
        const bool bytes = mutate.pick(3) == 0;
        if (bytes) {
            ++byteCases;
            std::string b = bytesOf(file);
            mutate.bytes(b);
            // The temporary stream closes at the end of the statement, so the bytes are on file
            // before they are read back below.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
        } else {
            ++sqlCases;
            SQLiteDatabase m(file.string());
            // One to three mutations pile up on the same file, so a later one can meet what an
            // earlier one left.
            for (int k = 0, n = 1 + mutate.pick(3); k < n; ++k) {
                try {
                    test::execScript(m, mutate.sql());
                } catch (const std::exception&) {
                    // A mutation the file refuses (a column that is gone): the file is still a case.
                }
            }
        }
        // Taken after the mutations and before the import, with the log if there is one, as the
        // reference for the check that the import writes neither.
        const std::string source = bytesOf(file);
        const std::string sourceLog = fs::exists(file.string() + "-wal") ? bytesOf(file.string() + "-wal") : "";
        removeWithLogs(work);
        fs::copy_file(corpus.data, work);
        // A fresh copy for each case, so that what one merge adds cannot affect the next.
        SQLiteDatabase db(work.string());
        const std::string before = learningState(db);
        const auto start = std::chrono::steady_clock::now();
        try {
            importProgress(db, file, limits);
            ++merged;
            EXPECT_EQ(invalidRows(db), 0) << "case " << i << ": merged invalid values";
        } catch (const SqlError& e) {
            ++refused;
            // The reason's kind, for the summary: its words up to the first detail.
            const std::string message = e.message();
            // The text after "imported: ", which is ten characters long, is cut at the first digit
            // or bracket and at 48 characters at most. Messages that differ just in a number thus
            // fall under one reason.
            const size_t at = message.find("imported: ");
            std::string why = at == std::string::npos ? message : message.substr(at + 10);
            why = why.substr(0, std::min(why.find_first_of("(0123456789"), size_t{48}));
            ++reasons[why];
            EXPECT_EQ(learningState(db), before) << "case " << i << ": refused but changed: " << e.message();
        }
        // The span includes the state check after the import, so the figure is an upper bound for
        // the import itself.
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(db.rows("PRAGMA integrity_check")[0][0].textValue(), "ok") << "case " << i;
        EXPECT_EQ(bytesOf(file), source) << "case " << i << ": the imported file was written";
        if (!sourceLog.empty()) EXPECT_EQ(bytesOf(file.string() + "-wal"), sourceLog) << "case " << i;
    }
    std::printf("%d files (%d changed by SQL, %d by bytes): %d refused with the data file unchanged, %d merged with "
                "valid values; slowest import %.0f ms\n",
                files, sqlCases, byteCases, refused, merged, slowestMs);
    for (const auto& [why, n] : reasons) std::printf("  %6d  %s\n", n, why.c_str());
}

}  // namespace
