/*
 * Prepares data for benchmarks: a throwaway copy of the dictionary, its word table scaled to a
 * wanted size, and a made-up practice history. resizeWords() and addHistory() work on a bare
 * connection, so they can serve as the reshape step of DictionaryCopy. Each opens its own
 * transaction, so the caller must not have one open. When both are used, resizing comes first,
 * because the history refers to word ids that a later cut could delete. Rows are picked by
 * arithmetic on ids and days, not at random, so the same dictionary and arguments give the same
 * history.
 */
#include "bench/BenchSupport.h"

#include "engine/MemoryStates.h"
#include "storage/AnswerCounts.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <cstdlib>
#include <random>

namespace sorimo::bench {

namespace fs = std::filesystem;

DictionaryCopy::DictionaryCopy(const std::function<void(SQLiteDatabase&)>& reshape) {
    fs::path source = SORIMO_SHIPPED_DB_PATH;
    if (const char* env = std::getenv("SORIMO_DICTIONARY"); env && *env) source = env;
    if (!fs::exists(source)) {
        std::fprintf(stderr, "No dictionary at %s: build it with scripts/build-dictionary.sh <build-dir>\n",
                     source.c_str());
        std::exit(2);
    }
    // The random number keeps benchmark processes that run side by side out of each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("sorimo-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    fs::copy_file(source, dir_ / "sorimo.sqlite");
    if (reshape) {
        // This connection lives only in this block, so it is closed before db_ opens the same
        // file.
        SQLiteDatabase sql((dir_ / "sorimo.sqlite").string());
        reshape(sql);
        // Moves what is still in the write-ahead log into the main file and empties the log.
        sql.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    db_ = std::make_unique<SorimoDatabase>(std::make_unique<SQLiteDatabase>((dir_ / "sorimo.sqlite").string()));
}

DictionaryCopy::~DictionaryCopy() {
    // Members are destroyed after this body, so without the reset the folder would be deleted
    // under an open database. The error code keeps a failed removal from throwing out of the
    // destructor.
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void resizeWords(SQLiteDatabase& sql, std::int64_t words) {
    const std::int64_t original = sql.scalarInt("SELECT COUNT(*) FROM words").value_or(0);
    // With a largest id of 999 the span is 1000, and word 5 becomes 1005 in copy 1 and 2005 in
    // copy 2. Copies thus never clash with each other or the originals, and "id < ?2" below
    // selects originals only.
    const std::int64_t idSpan = sql.scalarInt("SELECT MAX(id) + 1 FROM words").value_or(0);
    const std::int64_t classSpan = sql.scalarInt("SELECT MAX(similarity_class) + 1 FROM words").value_or(0);
    const std::int64_t freqSpan = sql.scalarInt("SELECT MAX(freq) FROM words").value_or(0);
    sql.exec("BEGIN");
    if (words < original) {
        // Keeps the words with the lowest freq, with the id breaking ties so that the cut is
        // repeatable.
        sql.exec("DELETE FROM words WHERE id NOT IN (SELECT id FROM words ORDER BY freq, id LIMIT ?)", {words});
    }
    // From 10000 words to 25000, copy 1 adds 10000 and copy 2 the remaining 5000; copy 3 would
    // start at 30000, so the loop ends.
    for (std::int64_t copy = 1; copy * original < words; ++copy) {
        sql.exec("INSERT INTO words (id, item, reading, meanings_en, meanings_fr, meanings_es, meanings_de, kana_alone,"
                 " expr, jlpt_level, freq, enabled, similarity_class, rtk_index, rtk6_index)"
                 " SELECT id + ?1 * ?2, item, reading, meanings_en, meanings_fr, meanings_es, meanings_de, kana_alone,"
                 " expr, jlpt_level, freq + ?1 * ?4, 1, similarity_class + ?1 * ?3, rtk_index, rtk6_index"
                 " FROM words WHERE id < ?2 ORDER BY freq, id LIMIT ?5",
                 {copy, idSpan, classSpan, freqSpan, std::min(original, words - copy * original)});
    }
    sql.exec("UPDATE words SET enabled = 1");
    sql.exec("COMMIT");
}

// Writes sessions and answers day by day, then derives enabled flags, scores and snapshots from
// them. Certainty 0 counts as wrong, 1 and 2 as correct. An id divisible by 3 is wrong for three
// of seven remainders, other ids for two, which averages a third. On day 0, id 4 gives remainder 1
// and is wrong, id 5 gives 3 and gets 1 as a multiple of 5, and id 6 gives 5 and gets 2.
void addHistory(SQLiteDatabase& sql, int days, int perDay, std::int64_t now) {
    struct Kind {
        std::int64_t itemType, testType, knowledgeType;
        const char* items;  // the pool asked from
    };
    const Kind kinds[] = {
        {1, 1, 1, "SELECT id FROM kanas WHERE id < 12448"},
        {2, 5, 1, "SELECT id FROM kanas WHERE id >= 12448"},
        {3, 9, 1, "SELECT id FROM kanjis WHERE radical = 0 AND jlpt_level >= 4"},
        {4, 15, 2, "SELECT id FROM words WHERE jlpt_level >= 3"},
    };
    // The file as the app keeps it: the log's index and counts in their
    // current form, and the derived tables rebuilt once at the end.
    ensureLogIndexes(sql);
    ensureAnswerCounts(sql);
    sql.exec(kMemoryStatesTable);
    sql.exec(kMemoryParametersTable);
    sql.exec("BEGIN");
    suspendAnswerCounts(sql);
    // Numbering goes on after sessions already in the file.
    std::int64_t session = sql.scalarInt("SELECT COALESCE(MAX(id), 0) FROM sessions").value_or(0);
    for (int d = days - 1; d >= 0; --d) {
        // Practice in the evening, an hour a day.
        const std::int64_t start = now - std::int64_t(d) * 86'400 - 3'600;
        for (size_t i = 0; i < 4; ++i) {
            const Kind& k = kinds[i];
            // Busy and quiet days (0.5 to 1.5 times perDay, perDay on average
            // over 11 days), a quarter of the answers each.
            const std::int64_t today = std::int64_t(perDay) * (5 + (d * 7) % 11) / 10;
            // Subtracting running quarters loses nothing to rounding: 10 answers split into 2, 3,
            // 2 and 3.
            const std::int64_t n = today * std::int64_t(i + 1) / 4 - today * std::int64_t(i) / 4;
            // A pool smaller than the day's share is asked again in further
            // sessions, each an hour earlier, each on another slice of the pool.
            std::int64_t remaining = n;
            // The 24th session begins 23 hours before the first; one more would begin together
            // with the previous day's first. Answers still left then are dropped.
            for (std::int64_t pass = 0; remaining > 0 && pass < 24; ++pass) {
                ++session;
                const std::int64_t begins = start - pass * 3'600;
                sql.exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (?, ?, ?, ?)",
                         {session, k.itemType, std::to_string(k.testType), begins});
                // Each day a different slice of the pool; an item's answers depend on it and the day.
                sql.exec(std::string("INSERT INTO session_items (id_session, test_type, id_item_question, "
                                     "id_item_wrong, certainty, time) SELECT ?1, ?2, id, NULL, CASE WHEN ((id % "
                                     "100003) * 7919 + ?3 * 40503) % 7 < 2 + (id % 3 = 0) THEN 0 WHEN ((id % 100003) "
                                     "+ ?3) % 5 = 0 THEN 1 ELSE 2 END, ?4 + (id % 3000) FROM (") +
                             k.items + ") ORDER BY ((id % 100003) * 7919 + (?3 + ?6 * 389) * 104729) % 1009, id LIMIT ?5",
                         {session, k.testType, std::int64_t(d), begins, remaining, pass});
                // The insert is capped by the pool: a share of 200 from a pool of 80 takes three
                // sessions, of 80, 80 and 40.
                const std::int64_t added = sql.scalarInt("SELECT changes()").value_or(0);
                // An empty pool would never use up the share, so its session row is taken back and
                // the loop left.
                if (added == 0) {
                    sql.exec("DELETE FROM sessions WHERE id = ?", {session});
                    break;
                }
                remaining -= added;
                // Answers lie at most 2999 seconds after the start, so the end at 3000 follows
                // them all, and today's sessions end before `now`.
                sql.exec("UPDATE sessions SET end_time = start_time + 3000, item_count = (SELECT COUNT(*) FROM "
                         "session_items WHERE id_session = ?1), correct_count = (SELECT COUNT(*) FROM session_items "
                         "WHERE id_session = ?1 AND certainty > 0), unique_item_count = (SELECT COUNT(DISTINCT "
                         "id_item_question) FROM session_items WHERE id_session = ?1), unique_correct_count = (SELECT "
                         "COUNT(DISTINCT id_item_question) FROM session_items WHERE id_session = ?1 AND certainty > 0) "
                         "WHERE id = ?1",
                         {session});
            }
        }
    }
    for (const Kind& k : kinds) {
        const char* table = k.itemType == 4 ? "words" : k.itemType == 3 ? "kanjis" : "kanas";
        sql.exec(std::string("UPDATE ") + table + " SET enabled = 1 WHERE id IN (SELECT id_item_question FROM "
                                                  "session_items WHERE test_type = ?)",
                 {k.testType});
        // Answers 2, 2 and 0 average 1.33, giving a short score of 1.0 and a long one of 0.42; 2
        // and 0 average 1, giving 0.5 and 0.25.
        sql.exec("INSERT OR REPLACE INTO item_scores (id, type, short_score, long_score, last_correct) SELECT "
                 "id_item_question, ?, CASE WHEN AVG(certainty) > 1.2 THEN 1.0 ELSE AVG(certainty) / 2.0 END, "
                 "MAX(0.0, AVG(certainty) / 2.0 - 0.25), MAX(time) FROM session_items "
                 "WHERE test_type = ? GROUP BY id_item_question",
                 {k.knowledgeType, k.testType});
        // Learned items per day: a share of every item met so far, growing with practice.
        std::vector<std::pair<std::int64_t, std::int64_t>> firstMet;
        for (const SqlRow& r : sql.rows("SELECT MIN(time) / 86400 AS day FROM session_items WHERE test_type = ? "
                                        "GROUP BY id_item_question ORDER BY day",
                                        {k.testType}))
            firstMet.push_back({r[0].intValue(), 1});
        // Both carry over from day to day, so firstMet is walked once; this relies on its rows
        // being sorted by day.
        std::int64_t met = 0;
        size_t next = 0;
        for (int d = days - 1; d >= 0; --d) {
            const std::int64_t day = (now - std::int64_t(d) * 86'400 - 3'600) / 86'400;
            while (next < firstMet.size() && firstMet[next].first <= day) ++met, ++next;
            // Over 180 days this rises from 0.01 on the first day to 0.86 on the last.
            const double practice = 1.0 - std::exp(-double(days - d) / 90.0);
            // Good stays within 80 percent of the items met and meh within 10, so the rest, stored
            // as bad, cannot fall below zero. With 500 met and practice at 0.8647 that is 345, 50
            // and 105.
            const auto good = static_cast<std::int64_t>(static_cast<double>(met) * 0.8 * practice);
            sql.exec("INSERT OR REPLACE INTO stats_snapshots (item_type, knowledge_type, time, good_count, meh_count, "
                     "bad_count, long_score_partition, long_score_sum) VALUES (?, ?, ?, ?, ?, ?, '0,0,0,0,0', ?)",
                     {k.itemType, k.knowledgeType, day * 86'400, good, std::int64_t(met / 10), met - good - met / 10,
                      static_cast<double>(good)});
        }
    }
    // The last answers are in by now, and the commit covers the log and what is derived from it
    // together.
    resumeAnswerCounts(sql);
    rebuildMemoryStates(sql);
    sql.exec("COMMIT");
}

}  // namespace sorimo::bench
