/*
 * Builds throwaway databases for tests: a fresh folder gets a SQLite file, the schema script
 * creates the tables, and the connection is then handed to the facade. The insert helpers write
 * rows directly through the facade's SQL connection with bound values, so a test chooses ids and
 * related rows itself. The folder is declared before the database in the fixture, so the database
 * is destroyed before its folder is deleted. The schema text is required and throws when
 * unreadable, while the real dictionary is optional and may come back empty.
 */
#include "tests/support/Fixture.h"


#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "dictionary/ItemText.h"
#include "dictionary/ItemTypes.h"

namespace sorimo::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("sorimo-test-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists, so true means this object
        // made it and may delete it later. A taken name leads to another random number, up to 100
        // tries.
        if (fs::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
    // With an error code remove_all reports file errors here instead of throwing; an exception
    // leaving a destructor would end the test program. A folder that cannot be removed is left
    // behind silently.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void execScript(SQLiteDatabase& db, const std::string& script) { db.execScript(script); }

std::string schemaText() {
    std::ifstream in(SORIMO_SCHEMA_PATH);
    if (!in) throw std::runtime_error("cannot read " SORIMO_SCHEMA_PATH);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The file path needs the folder to exist, which holds because dir_ is declared, and so
// constructed, before file_.
FixtureDb::FixtureDb() : file_(dir_.path() / "sorimo.sqlite") {
    auto conn = std::make_unique<SQLiteDatabase>(file_.string());
    // The schema runs on the bare connection first, so the facade is constructed over tables that
    // already exist.
    execScript(*conn, schemaText());
    db_ = std::make_unique<SorimoDatabase>(std::move(conn));
}

void FixtureDb::kana(std::int64_t id, const std::string& romaji, bool enabled, const std::string& uniqueRomaji) {
    // An empty unique romaji falls back to the plain one; pass it only where two kana share a
    // reading.
    sql().exec("INSERT INTO kanas (id, romaji, unique_romaji, enabled) VALUES (?, ?, ?, ?)",
               {id, romaji, uniqueRomaji.empty() ? romaji : uniqueRomaji, enabled ? 1 : 0});
}

void FixtureDb::kanji(std::int64_t id, const std::string& on, const std::string& kun, const std::string& meaningsEn,
                      std::int64_t jlpt, bool enabled, std::int64_t radical) {
    sql().exec("INSERT INTO kanjis (id, on_readings, kun_readings, meanings_en, jlpt_level, enabled, radical) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {id, on, kun, meaningsEn, jlpt, enabled ? 1 : 0, radical});
}

void FixtureDb::word(std::int64_t id, const std::string& item, const std::string& reading,
                     const std::string& meaningsEn, std::int64_t freq, bool enabled, const std::string& expr,
                     bool kanaAlone, std::int64_t jlpt, std::optional<std::int64_t> similarityClass) {
    // The values follow the column list, not the parameter order: kana_alone comes before expr,
    // and jlpt before freq. A word without a similarity class gets NULL, not 0.
    sql().exec("INSERT INTO words (id, item, reading, meanings_en, kana_alone, expr, jlpt_level, freq, enabled, "
               "similarity_class) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {id, item, reading, meaningsEn, kanaAlone ? 1 : 0, expr, jlpt, freq, enabled ? 1 : 0,
                similarityClass ? SqlValue(*similarityClass) : SqlValue::null()});
}

// Stores the pair in the given order only; the reverse row is not added.
void FixtureDb::similar(std::int64_t a, std::int64_t b, double s) {
    sql().exec("INSERT INTO similar_items (id_item1, id_item2, similarity_score) VALUES (?, ?, ?)", {a, b, s});
}

void FixtureDb::part(std::int64_t k, std::int64_t p) {
    sql().exec("INSERT INTO kanjis_composition (id_kanji1, id_kanji2) VALUES (?, ?)", {k, p});
}

void FixtureDb::stroke(std::int64_t id, std::int64_t ordinal, const std::string& path) {
    sql().exec("INSERT INTO item_strokes (id_item, ordinal, path) VALUES (?, ?, ?)", {id, ordinal, path});
}

void FixtureDb::score(std::int64_t id, KnowledgeType k, double s, double l, std::optional<double> last) {
    // An empty last-correct time becomes NULL, which keeps "no time" apart from a time of 0.
    sql().exec("INSERT INTO item_scores (id, type, short_score, long_score, last_correct) VALUES (?, ?, ?, ?, ?)",
               {id, code(k), s, l, last ? SqlValue(*last) : SqlValue::null()});
}

void FixtureDb::basicHiragana(int count) {
    static const char* romaji[] = {"a",  "i",  "u",  "e",  "o",  "ka", "ki", "ku",  "ke", "ko", "sa", "shi",
                                   "su", "se", "so", "ta", "chi", "tsu", "te", "to", "na", "ni", "nu", "ne",
                                   "no", "ha", "hi", "fu", "he", "ho", "ma", "mi", "mu", "me", "mo", "ya",
                                   "yu", "yo", "ra", "ri", "ru", "re", "ro", "wa", "o",  "n"};
    // Unicode code points serve as ids. This array and the romaji run in parallel, so an entry
    // added or moved in one must change in the other.
    static const std::int64_t ids[] = {0x3042, 0x3044, 0x3046, 0x3048, 0x304A, 0x304B, 0x304D, 0x304F, 0x3051, 0x3053,
                                       0x3055, 0x3057, 0x3059, 0x305B, 0x305D, 0x305F, 0x3061, 0x3064, 0x3066, 0x3068,
                                       0x306A, 0x306B, 0x306C, 0x306D, 0x306E, 0x306F, 0x3072, 0x3075, 0x3078, 0x307B,
                                       0x307E, 0x307F, 0x3080, 0x3081, 0x3082, 0x3084, 0x3086, 0x3088, 0x3089, 0x308A,
                                       0x308B, 0x308C, 0x308D, 0x308F, 0x3092, 0x3093};
    // All 46 rows are inserted whatever the count: with 5, a to o are enabled and the other 41 are
    // present but disabled. Index 44 (0x3092) reads "o" like index 4 (0x304A), so it gets the
    // unique romaji "wo".
    for (int i = 0; i < 46; ++i) kana(ids[i], romaji[i], i < count, i == 44 ? "wo" : romaji[i]);
}

std::optional<fs::path> realDictionary() {
    // The environment variable wins only if it is non-empty and names an existing path; otherwise
    // the built dictionary is tried.
    if (const char* env = std::getenv("SORIMO_DICTIONARY"); env && *env && fs::exists(env)) return fs::path(env);
    fs::path built = SORIMO_SHIPPED_DB_PATH;
    if (fs::exists(built)) return built;
    return std::nullopt;
}

}  // namespace sorimo::test
