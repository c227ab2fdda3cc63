// libFuzzer target: any bytes offered as a progress file. The import either
// refuses them with the data file unchanged, or merges them whole with valid
// values; it never crashes, hangs or writes the file it reads.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ProgressExchange.h"
#include "storage/Files.h"
#include "storage/SQLiteDatabase.h"

using namespace sorimo;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps fuzzing jobs that run side by side out of each other's files.
fs::path folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("sorimo-import-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The data file imports go into: the schema and a handful of items.
const fs::path& templateFile() {
    // Built once per process; each input then starts from a copy instead of running the schema
    // again.
    static const fs::path file = [] {
        const fs::path f = folder() / "template.sqlite";
        SQLiteDatabase db(f.string());
        std::ifstream in(SORIMO_SCHEMA_PATH);
        const std::string schema((std::istreambuf_iterator<char>(in)), {});
        db.execScript(schema);
        for (int i = 0; i < 20; ++i) db.exec("INSERT INTO kanas (id, romaji, enabled) VALUES (?, 'a', 1)", {std::int64_t(0x3042 + i)});
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        return f;
    }();
    return file;
}

// A short fingerprint of counts and sums, taken for every input. total() yields 0.0 on an empty
// table where sum() would yield NULL.
std::string state(SQLiteDatabase& db) {
    std::string out;
    for (const char* sql : {"SELECT COUNT(*), total(time) FROM session_items", "SELECT COUNT(*), total(short_score) FROM item_scores",
                            "SELECT COUNT(*) FROM sessions", "SELECT COUNT(*) FROM stats_snapshots",
                            "SELECT COUNT(*) FROM kanas WHERE enabled = 1"})
        for (const SqlRow& r : db.rows(sql))
            for (const SqlValue& v : r) out += (v.isInt() ? std::to_string(v.intValue()) : std::to_string(v.toDouble())) + ",";
    return out;
}

}  // namespace

// Each input gets a new work file, and abort() is how a broken rule reaches libFuzzer as a
// finding. A refusal by exception is a normal outcome as long as the fingerprint is the same as
// before.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const fs::path input = folder() / "input.sorimo", work = folder() / "work.sqlite";
    // A log left by the previous input would be read as part of the new file of the same name, so
    // the logs go too.
    removeWithLogs(input);
    removeWithLogs(work);
    {
        std::ofstream out(input, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::copy_file(templateFile(), work);
    SQLiteDatabase db(work.string());
    const std::string before = state(db);
    ImportLimits limits;
    limits.readTime = std::chrono::milliseconds(5000);
    try {
        importProgress(db, input, limits);
        // Two days, or 172,800 seconds, of leeway for times ahead of this computer's clock.
        const std::string latest = std::to_string(static_cast<std::int64_t>(std::time(nullptr)) + 2 * 86400);
        // A query without a result counts as a violation through value_or(1), not as a pass.
        if (db.scalarInt("SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR long_score NOT "
                         "BETWEEN 0 AND 1 OR type NOT BETWEEN 1 AND 3")
                .value_or(1) != 0)
            std::abort();
        if (db.scalarInt("SELECT COUNT(*) FROM session_items WHERE typeof(time) != 'integer' OR time <= 0 OR time > " +
                         latest + " OR test_type NOT BETWEEN 1 AND 18 OR certainty NOT BETWEEN 0 AND 2")
                .value_or(1) != 0)
            std::abort();
    } catch (const SqlError&) {
        if (state(db) != before) std::abort();
    } catch (const std::exception&) {
        if (state(db) != before) std::abort();
    }
    // Checked after a merge and after a refusal alike.
    if (db.rows("PRAGMA integrity_check")[0][0].textValue() != "ok") std::abort();
    return 0;
}
