#pragma once

#include <optional>

#include "tools/dictgen/Words.h"

// Which of a FreeDict entry's forms is the word: its headword and reading.
namespace dictgen {

// A form with a priority tag.
bool prioritised(const FdForm& f);
// Whether `reading` goes with `spelling` (a reading may be restricted to some).
bool readingAllowed(const FdForm& reading, const std::string& spelling);

// The word's headword and reading chosen from one entry.
struct Choice {
    std::string item, reading;
    std::set<std::string> tags;
};
// A prioritised regular spelling with a prioritised reading the spelling
// takes, as far as the entry has them; `preferItem` and `preferReading` (a
// study list's row) are taken where the entry allows. nullopt for an entry
// without a kana form.
std::optional<Choice> choose(const FdEntry& e, const Edict& edict, const std::string& preferItem = "",
                             const std::string& preferReading = "");

}  // namespace dictgen
