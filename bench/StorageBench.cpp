// What keeping progress safe costs: moving a year of answers onto a new
// dictionary build, and the day's backup of the real file.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "bench/BenchSupport.h"
#include "engine/Backups.h"
#include "engine/ProgressExchange.h"
#include "engine/Upgrade.h"
#include "storage/FileLock.h"

using namespace sorimo;
namespace fs = std::filesystem;

namespace {

// A data file on an older build with `answers` logged answers over 400 days,
// and scores for every answered item.
fs::path userFile(const fs::path& dir, const fs::path& shipped, std::int64_t answers) {
    const fs::path file = dir / "user.sqlite";
    std::error_code ec;
    // The -wal and -shm files go with the database: left from an earlier pass, they would be taken
    // as belonging to the new copy. copy_file also throws if its target still exists.
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(file.string() + s, ec);
    fs::copy_file(shipped, file);
    SQLiteDatabase db(file.string());
    db.exec("UPDATE dictionary_info SET value = 'an-older-build' WHERE key = 'build_id'");
    // One transaction for all the rows; otherwise each insert would commit on its own, and the
    // setup would be far slower.
    db.exec("BEGIN");
    const std::int64_t perSession = 50;
    for (std::int64_t s = 0; s * perSession < answers; ++s) {
        // Spreads the sessions evenly from a fixed start. With 100000 answers there are 2000
        // sessions and the divisor is 2001, so starts lie about 17271 s apart, well beyond a
        // session's 900 s, and the last falls just short of 400 days. The + 1 also keeps the
        // divisor above zero for fewer than 50 answers.
        const std::int64_t start = 1'700'000'000 + s * 400 * 86'400 / (answers / perSession + 1);
        db.exec("INSERT INTO sessions (id, item_type, test_types, start_time, end_time, item_count, correct_count, "
                "unique_item_count, unique_correct_count) VALUES (?, 3, '9', ?, ?, 50, 40, 30, 25)",
                {s + 1, start, start + 900});
        // The session number shifts the sort key, so sessions draw different words, yet each build
        // of the file draws the same ones. Word 1 has key 7919 % 1000 = 919 in session 0 and
        // reaches 0, the front, in session 81.
        db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, time) "
                "SELECT ?, 9, id, NULL, 2, ? FROM words WHERE enabled = 1 ORDER BY (id * 7919 + ?) % 1000 LIMIT ?",
                {s + 1, start, s, perSession});
    }
    // Grouping by item gives one score row per word however often it was answered, with its latest
    // answer's time as last_correct.
    db.exec("INSERT INTO item_scores (id, type, short_score, long_score, last_correct) "
            "SELECT DISTINCT id_item_question, 2, 0.5, 0.25, max(time) FROM session_items GROUP BY id_item_question");
    db.exec("COMMIT");
    // Moves what a write-ahead log may still hold into the main file, so that file alone carries
    // all the rows.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return file;
}

void BM_UpgradeWith100kAnswers(benchmark::State& state) {
    bench::DictionaryCopy shipped;
    const fs::path shippedFile = shipped.db().sql.fileName();
    const fs::path dir = fs::path(shippedFile).parent_path() / "upgrade";
    fs::create_directories(dir);
    std::int64_t answers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir / "backups");
        // Rebuilt on each pass, since an upgraded file would leave the next pass nothing to carry
        // over.
        const fs::path data = userFile(dir, shippedFile, state.range(0));
        // Held to the end of the loop body, so its release falls within the timed part.
        auto lock = DataFileLock::acquire(data, "bench");
        state.ResumeTiming();
        auto report = upgradeIfNeeded(*lock, shippedFile);
        // A count of -1 shows that no report came back, which sets it apart from an upgrade that
        // carried 0 answers.
        answers = report ? report->carried.answers : -1;
    }
    state.counters["answers"] = static_cast<double>(answers);
}

void BM_BackupOfTheRealFile(benchmark::State& state) {
    bench::DictionaryCopy copy;
    const fs::path data = copy.db().sql.fileName();
    const fs::path folder = data.parent_path() / "backups";
    for (auto _ : state) {
        writeBackup(data, folder, std::time(nullptr));
        state.PauseTiming();
        // Removed off the clock, so one pass's backup is not there when the next begins.
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(data)) / 1e6;
}

// Export, then import into another copy of the dictionary: the checked read
// of every row of an untrusted file and the merge.
void BM_ImportOf100kAnswers(benchmark::State& state) {
    bench::DictionaryCopy shipped;
    const fs::path shippedFile = shipped.db().sql.fileName();
    const fs::path dir = fs::path(shippedFile).parent_path() / "import";
    fs::create_directories(dir);
    const fs::path studied = userFile(dir, shippedFile, state.range(0));
    const fs::path exported = dir / "progress.sorimo";
    {
        // The inner block ends the source connection's life before the timed loop begins.
        SQLiteDatabase source(studied.string());
        exportProgress(source, exported);
    }
    std::int64_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = dir / "target.sqlite";
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(target.string() + s);
        // A fresh target for each pass: in one already merged into, the same answers would be
        // there before the import.
        fs::copy_file(shippedFile, target);
        SQLiteDatabase db(target.string());
        state.ResumeTiming();
        added = importProgress(db, exported).answersAdded;
    }
    state.counters["answers"] = static_cast<double>(added);
}

}  // namespace

// The Arg value reaches the function as state.range(0), the number of answers to generate.
BENCHMARK(BM_ImportOf100kAnswers)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpgradeWith100kAnswers)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupOfTheRealFile)->Unit(benchmark::kMillisecond)->Iterations(5);
