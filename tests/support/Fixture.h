#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "storage/SorimoDatabase.h"

namespace sorimo::test {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a whole SQL script (several statements) on a connection.
void execScript(SQLiteDatabase& db, const std::string& script);
std::string schemaText();

// A real SQLite file made from data/schema.sql in a temporary folder, opened
// through the facade, with helpers to insert the rows a test needs.
class FixtureDb {
public:
    FixtureDb();
    SorimoDatabase& db() { return *db_; }
    SQLiteDatabase& sql() { return db_->sql; }
    const std::filesystem::path& file() const { return file_; }

    void kana(std::int64_t id, const std::string& romaji, bool enabled = true, const std::string& uniqueRomaji = "");
    void kanji(std::int64_t id, const std::string& on, const std::string& kun, const std::string& meaningsEn,
               std::int64_t jlpt = 5, bool enabled = true, std::int64_t radical = 0);
    void word(std::int64_t id, const std::string& item, const std::string& reading, const std::string& meaningsEn,
              std::int64_t freq = 1, bool enabled = true, const std::string& expr = "noun", bool kanaAlone = false,
              std::int64_t jlpt = 5, std::optional<std::int64_t> similarityClass = std::nullopt);
    void similar(std::int64_t a, std::int64_t b, double score);
    void part(std::int64_t kanji, std::int64_t part);
    void stroke(std::int64_t id, std::int64_t ordinal, const std::string& path);
    void score(std::int64_t id, KnowledgeType k, double s, double l, std::optional<double> last);
    // The 46 basic hiragana (a, i, u, ...), the first `count` of them enabled.
    void basicHiragana(int count);

private:
    TempDir dir_;
    std::filesystem::path file_;
    std::unique_ptr<SorimoDatabase> db_;
};

// The shipped dictionary built by the project's tool, when it exists.
std::optional<std::filesystem::path> realDictionary();

}  // namespace sorimo::test
