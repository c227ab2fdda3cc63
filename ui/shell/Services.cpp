/*
 * Hands out the installed database if there is one, otherwise the shared one; the atomic pointer
 * allows any thread to ask.
 */
#include "ui/shell/Services.h"

#include <atomic>

namespace sorimo {

namespace {
std::atomic<SorimoDatabase*> installed{nullptr};
}

SorimoDatabase& uiDatabase() {
    if (SorimoDatabase* db = installed.load()) return *db;
    return SorimoDatabase::shared();
}

void setUiDatabase(SorimoDatabase* db) { installed.store(db); }

}  // namespace sorimo
