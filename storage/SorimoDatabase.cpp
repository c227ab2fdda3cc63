#include "SorimoDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace sorimo {

namespace fs = std::filesystem;

namespace {
std::mutex locationsMutex;
std::optional<fs::path> appSupportOverride;
std::optional<fs::path> shippedOverride;

fs::path defaultApplicationSupport() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share";
}

fs::path applicationSupportDir() {
    std::lock_guard lock(locationsMutex);
    return appSupportOverride ? *appSupportOverride : defaultApplicationSupport();
}

std::optional<fs::path> shippedFile() {
    std::lock_guard lock(locationsMutex);
    return shippedOverride;
}
}  // namespace

SorimoDatabase::SorimoDatabase(std::unique_ptr<SQLiteDatabase> connection)
    : sql(*connection), owned_(std::move(connection)) {}

void SorimoDatabase::setLocations(fs::path applicationSupport, fs::path shipped) {
    std::lock_guard lock(locationsMutex);
    appSupportOverride = std::move(applicationSupport);
    shippedOverride = std::move(shipped);
}

fs::path SorimoDatabase::databasePath() { return applicationSupportDir() / "Sorimo" / "sorimo.sqlite"; }

std::unique_ptr<SQLiteDatabase> SorimoDatabase::openSqliteDatabase() {
    fs::path support = applicationSupportDir();
    fs::create_directories(support);  // throws filesystem_error with the platform's text
    fs::path folder = support / "Sorimo";
    if (!fs::exists(fs::symlink_status(folder))) fs::create_directories(folder);
    fs::path db = folder / "sorimo.sqlite";
    if (!fs::exists(db)) {
        std::optional<fs::path> resource = shippedFile();
        if (!resource || !fs::is_regular_file(*resource)) {
            throw SqlError::openFailed(
                "sorimo.sqlite is not in the app bundle \xE2\x80\x94 did you add Sorimo/Resources/sorimo.sqlite "
                "to the Xcode project?");
        }
        // Copy next to the target and rename, so an interrupted copy never
        // leaves a truncated database that later starts would open.
        fs::path partial = folder / "sorimo.sqlite.partial";
        fs::copy_file(*resource, partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, db);
    }
    return std::make_unique<SQLiteDatabase>(db.string());
}

SorimoDatabase& SorimoDatabase::shared() {
    // A function-local static is initialised exactly once; concurrent first
    // callers wait for it.
    static SorimoDatabase instance = [] {
        try {
            return SorimoDatabase(openSqliteDatabase());
        } catch (const SqlError& e) {
            std::fprintf(stderr, "Could not open sorimo.sqlite: %s\n", e.errorDescription().c_str());
            // On this platform the "app bundle" is the folder beside the program.
            if (auto resource = shippedFile(); resource && !fs::exists(*resource))
                std::fprintf(stderr, "The shipped dictionary was looked for at %s (scripts/build-dictionary.sh builds it).\n",
                             resource->c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Could not open sorimo.sqlite: %s\n", e.what());
        }
        std::fflush(stderr);
        std::_Exit(1);
    }();
    return instance;
}

}  // namespace sorimo
