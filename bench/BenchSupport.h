#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "storage/SorimoDatabase.h"

namespace sorimo::bench {

// A private copy of the built dictionary (SORIMO_DICTIONARY or the build
// tree's), removed when the process ends. Exits with a message when absent.
// `reshape` changes the copy through its own connection before it is opened.
class DictionaryCopy {
public:
    explicit DictionaryCopy(const std::function<void(SQLiteDatabase&)>& reshape = {});
    ~DictionaryCopy();
    SorimoDatabase& db() { return *db_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<SorimoDatabase> db_;
};

// Grows a dictionary to `words` words (or cuts it down) with copies of its own
// words, ids and similarity classes shifted per copy so that every copy is a
// set of new items with the same shape. Every word ends up enabled.
void resizeWords(SQLiteDatabase& sql, std::int64_t words);

// A learner's history ending at `now`: `days` days of practice, `perDay`
// answers a day shared by hiragana, katakana, kanji (N5 and N4) and words
// (N5 to N3), about a third of them wrong; the items asked are enabled, each
// has a score row, and every day has its statistics snapshots, so that every
// part of the progress screen has something to show.
void addHistory(SQLiteDatabase& sql, int days, int perDay, std::int64_t now);

}  // namespace sorimo::bench
