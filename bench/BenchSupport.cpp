#include "bench/BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace sorimo::bench {

namespace fs = std::filesystem;

DictionaryCopy::DictionaryCopy() {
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
    db_ = std::make_unique<SorimoDatabase>(std::make_unique<SQLiteDatabase>((dir_ / "sorimo.sqlite").string()));
}

DictionaryCopy::~DictionaryCopy() {
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

}  // namespace sorimo::bench
