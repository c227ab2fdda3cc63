#include "bench/BenchSupport.h"

#include <cstdio>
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
    dir_ = fs::temp_directory_path() / ("sorimo-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    fs::copy_file(source, dir_ / "sorimo.sqlite");
    if (reshape) {
        SQLiteDatabase sql((dir_ / "sorimo.sqlite").string());
        reshape(sql);
        sql.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    db_ = std::make_unique<SorimoDatabase>(std::make_unique<SQLiteDatabase>((dir_ / "sorimo.sqlite").string()));
}

DictionaryCopy::~DictionaryCopy() {
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void resizeWords(SQLiteDatabase& sql, std::int64_t words) {
    const std::int64_t original = sql.scalarInt("SELECT COUNT(*) FROM words").value_or(0);
    const std::int64_t idSpan = sql.scalarInt("SELECT MAX(id) + 1 FROM words").value_or(0);
    const std::int64_t classSpan = sql.scalarInt("SELECT MAX(similarity_class) + 1 FROM words").value_or(0);
    const std::int64_t freqSpan = sql.scalarInt("SELECT MAX(freq) FROM words").value_or(0);
    sql.exec("BEGIN");
    if (words < original) {
        sql.exec("DELETE FROM words WHERE id NOT IN (SELECT id FROM words ORDER BY freq, id LIMIT ?)", {words});
    }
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

}  // namespace sorimo::bench
