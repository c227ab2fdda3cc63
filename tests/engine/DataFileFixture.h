/*
 * Creates small dictionary databases, fills one with learning data and reads that data back in
 * comparable form. makeBuild writes a dictionary with no learning rows, and study adds sessions,
 * answers, scores and selections to such a file. UserData joins the two for each test: it locks
 * the data path, makes builds A and B, copies A to the data path and studies only that copy. The
 * remaining helpers then compare files or look for leftovers. Each helper opens the file itself
 * and closes it on return.
 */
#pragma once
// Data files as months of use leave them, on two dictionary builds, and ways
// to compare their learning state: shared by the tests of updates, backups,
// export and import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/LearningTables.h"
#include "engine/Upgrade.h"
#include "storage/FileLock.h"
#include "tests/support/Fixture.h"

namespace sorimo::test {

namespace fs = std::filesystem;


// A dictionary build: two kana, two kanji, words with the given ids.
inline void makeBuild(const fs::path& file, const std::string& buildId, const std::vector<std::int64_t>& words) {
    // The connection closes when the function returns, so the finished file can be copied
    // afterwards.
    SQLiteDatabase db(file.string());
    test::execScript(db, test::schemaText());
    db.exec("INSERT INTO dictionary_info VALUES ('format_version', '1'), ('build_id', ?)", {buildId});
    db.exec("INSERT INTO kanas (id, romaji, unique_romaji, enabled) VALUES (12354, 'a', 'a', 1), (12356, 'i', 'i', 0)");
    db.exec("INSERT INTO kanjis (id, on_readings, kun_readings, meanings_en, jlpt_level, enabled, radical) VALUES "
            "(26085, 'nichi', 'hi', 'day', 5, 0, 0), (26376, 'getsu', 'tsuki', 'moon', 5, 0, 0)");
    for (std::int64_t id : words)
        db.exec("INSERT INTO words (id, item, reading, meanings_en, freq, enabled, expr, kana_alone, jlpt_level) "
                "VALUES (?, 'w', 'r', 'm', 1, 0, 'noun', 0, 5)",
                {id});
}

// Answers, scores, sessions, snapshots, flags and selections, as months of use leave them.
inline void study(const fs::path& file, int sessions = 3, int answersPerSession = 5) {
    SQLiteDatabase db(file.string());
    // The flags are set against the build's own: the words and kanji 26085 go from 0 to 1 and kana
    // 12354 from 1 to 0. A flag that falls back to the dictionary's value therefore shows.
    db.exec("UPDATE words SET enabled = 1 WHERE id IN (1114112, 1114113, 1114114)");
    db.exec("UPDATE kanjis SET enabled = 1 WHERE id = 26085");
    db.exec("UPDATE kanas SET enabled = 0 WHERE id = 12354");
    for (int s = 0; s < sessions; ++s) {
        // Sessions start one day apart, so the second begins at 1700086400.
        std::int64_t start = 1'700'000'000 + s * 86'400;
        std::int64_t id = db.insert("INSERT INTO sessions (item_type, test_types, start_time, end_time, item_count, "
                                    "correct_count, unique_item_count, unique_correct_count) VALUES (3, '9', ?, ?, ?, 2, 3, 1)",
                                    {start, start + 600, std::int64_t(answersPerSession)});
        // The remainders vary the rows: answer 0 asks word 1114112 with no wrong pick and
        // certainty 0, and answer 1 asks 1114113 with 1114114 as wrong pick and certainty 1, ten
        // seconds later.
        for (int a = 0; a < answersPerSession; ++a)
            db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, time) "
                    "VALUES (?, 9, ?, ?, ?, ?)",
                    {id, std::int64_t(1114112 + a % 3), a % 2 ? SqlValue(std::int64_t(1114114)) : SqlValue::null(),
                     std::int64_t(a % 3), start + a * 10});
        db.exec("INSERT INTO stats_snapshots VALUES (3, 2, ?, 1, 2, 3, '0,1,2', 1.5)", {start});
    }
    // The rows include a time with a fraction and a NULL time, so a copy that rounds the one or
    // fills in the other can be noticed.
    db.exec("INSERT INTO item_scores VALUES (1114112, 2, 0.5, 0.25, 1700000100.5), (1114114, 2, 1.0, 0.5, 1700000200.0), "
            "(26085, 2, 0.3, 0.1, NULL)");
    db.exec("INSERT INTO word_selection (id_selection, name) VALUES (1, 'food')");
    db.exec("INSERT INTO word_item_selection VALUES (1, 1114112), (1, 1114114)");
    db.exec("INSERT INTO kanjis_selection (id_selection, name) VALUES (1, 'days')");
    db.exec("INSERT INTO kanjis_item_selection VALUES (1, 26085)");
}

// Every learning row of a file, as text, table by table.
inline std::string learningDump(const fs::path& file) {
    SQLiteDatabase db(file.string());
    std::ostringstream out;
    for (std::string_view table : kLearningTables) {
        out << table << ":";
        std::vector<std::string> lines;
        for (const SqlRow& r : db.rows("SELECT * FROM " + std::string(table))) {
            std::ostringstream line;
            for (const SqlValue& v : r) {
                // NULL is written as a word, so it does not look like an empty text.
                if (v.isNull()) line << "null";
                else if (v.isText()) line << v.textValue();
                else if (v.isInt()) line << v.intValue();
                else line << std::to_string(v.realValue());
                line << ",";
            }
            lines.push_back(line.str());
        }
        // The query sets no order, so the lines are sorted before they are joined.
        std::sort(lines.begin(), lines.end());
        for (const std::string& l : lines) out << l << ";";
        out << "\n";
    }
    return out.str();
}

// Reads in binary mode, so no line ending is translated; a file that cannot be opened gives an
// empty string.
inline std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::int64_t countIn(const fs::path& file, const std::string& sql) {
    // -1 stands for a query without a value and cannot be mistaken for a count.
    SQLiteDatabase db(file.string());
    return db.scalarInt(sql).value_or(-1);
}

// An update's work file left beside the data file.
inline bool hasWorkFile(const fs::path& data) {
    // rfind with position 0 tests for a prefix, so any name that begins with the data file's name
    // plus ".upgrade" counts, whatever follows.
    for (const auto& e : fs::directory_iterator(data.parent_path()))
        if (e.path().filename().string().rfind(data.filename().string() + ".upgrade", 0) == 0) return true;
    return false;
}

class UserData : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it, and destroyed last, after the lock
    // has been released.
    TempDir dir;
    fs::path data = dir.path() / "Sorimo" / "sorimo.sqlite";
    fs::path shippedA = dir.path() / "a.sqlite";
    fs::path shippedB = dir.path() / "b.sqlite";
    std::unique_ptr<DataFileLock> lock;
    void SetUp() override {
        // The folder has to exist before the data file can be copied into it.
        fs::create_directories(data.parent_path());
        lock = DataFileLock::acquire(data, "test");
        makeBuild(shippedA, "build-a", {1114112, 1114113, 1114114, 1114115});
        // Build B drops word 1114113 and adds 1114116.
        makeBuild(shippedB, "build-b", {1114112, 1114114, 1114115, 1114116});
        fs::copy_file(shippedA, data);
        // Only the copy is studied, so shippedA remains a plain build to compare with or update
        // from.
        study(data);
    }
    // The hook is set through a free function and outlives the fixture, so it is cleared to keep
    // one test's hook from running in the next.
    void TearDown() override { setUpgradeStepHook(nullptr); }
};

}  // namespace sorimo::test
