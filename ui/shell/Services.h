#pragma once

#include "storage/SorimoDatabase.h"

namespace sorimo {

// The database the screens use: the shared facade, or one a test installs.
SorimoDatabase& uiDatabase();
void setUiDatabase(SorimoDatabase* db);  // nullptr: back to the shared facade

}  // namespace sorimo
