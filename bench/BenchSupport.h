#pragma once

#include <filesystem>
#include <memory>

#include "storage/SorimoDatabase.h"

namespace sorimo::bench {

// A private copy of the built dictionary (SORIMO_DICTIONARY or the build
// tree's), removed when the process ends. Exits with a message when absent.
class DictionaryCopy {
public:
    DictionaryCopy();
    ~DictionaryCopy();
    SorimoDatabase& db() { return *db_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<SorimoDatabase> db_;
};

}  // namespace sorimo::bench
