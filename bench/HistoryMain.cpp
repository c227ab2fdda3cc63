// Writes a generated learner's history into a sorimo.sqlite, to look at and
// time the progress screen on a year of practice:
//   build-bench/bin/sorimo-history <file> [days=400] [answers-per-day=256]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"

// Exits with 2 for bad arguments, 1 when the database fails or a check finds something, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <sorimo.sqlite> [days=400] [answers-per-day=256]\n", argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is no number, which the range check below turns away.
    const int days = argc > 2 ? std::atoi(argv[2]) : 400;
    const int perDay = argc > 3 ? std::atoi(argv[3]) : 256;
    if (days < 1 || days > 20000 || perDay < 4 || perDay > 100000) {
        std::fprintf(stderr, "days must be 1-20000 and answers per day 4-100000\n");
        return 2;
    }
    // Tested before the database is opened, so a mistyped path ends here with its own message.
    if (!std::filesystem::is_regular_file(argv[1])) {
        std::fprintf(stderr, "%s: no such file (give a copy of sorimo.sqlite)\n", argv[1]);
        return 2;
    }
    try {
        // The history goes into the given file itself, beside what it already holds.
        sorimo::SQLiteDatabase sql(argv[1]);
        // Counted before and after, so the closing line reports what was really added and not days
        // times answers.
        const std::int64_t before = sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0);
        sorimo::bench::addHistory(sql, days, perDay, static_cast<std::int64_t>(std::time(nullptr)));
        const std::int64_t after = sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0);
        // What the app could never have written is a fault of this generator.
        const char* checks[][2] = {
            {"scores outside 0-1", "SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR "
                                   "long_score NOT BETWEEN 0 AND 1"},
            {"negative snapshot counts", "SELECT COUNT(*) FROM stats_snapshots WHERE good_count < 0 OR "
                                         "meh_count < 0 OR bad_count < 0"},
            {"session totals unlike their answers",
             "SELECT COUNT(*) FROM sessions s WHERE item_count IS NOT (SELECT COUNT(*) FROM session_items i "
             "WHERE i.id_session = s.id)"},
            {"answers without a session", "SELECT COUNT(*) FROM session_items i WHERE NOT EXISTS (SELECT 1 FROM "
                                          "sessions s WHERE s.id = i.id_session)"},
            {"answer counts unlike the log", "SELECT (SELECT COALESCE(SUM(answers), 0) FROM answer_counts) != "
                                             "(SELECT COUNT(*) FROM session_items)"}};
        // Each query gives 0 when all is well; one that gives no value counts as 1 and fails. The
        // queries read the whole file, older rows included, and the added rows stay in it when a
        // check fails.
        for (const auto& [what, query] : checks) {
            if (sql.scalarInt(query).value_or(1) != 0) {
                std::fprintf(stderr, "%s: the generated history has %s\n", argv[1], what);
                return 1;
            }
        }
        std::printf("%s: %lld answers added over %d days (%lld in all)\n", argv[1],
                    static_cast<long long>(after - before), days, static_cast<long long>(after));
    } catch (const std::exception& e) {
        // Errors from opening, generating and checking all end here.
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
