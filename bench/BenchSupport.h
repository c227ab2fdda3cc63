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

}  // namespace sorimo::bench
