#pragma once

#include <optional>

#include "tools/dictgen/Words.h"

// The meanings a word shows: which senses and glosses of the sources, which
// EDICT line is a FreeDict entry's, and the other languages' glosses.
namespace dictgen {

// The words of a text, lower case: runs of ASCII letters.
std::vector<std::string> lowerWords(std::string_view text);
// A gloss with an obscene word: some such senses carry only a "colloquial" tag.
bool obsceneGloss(const std::string& gloss);
// A sense marked vulgar, derogatory, slang, archaic, obsolete or rare, or obscene.
bool marginalSense(const EdictSense& s);
// What a learner reads first: up to three glosses of the first sense, then up
// to two of each later sense, at most six; marginal senses only when nothing
// else is left. `lead`: a sense to put first (the one a study list gives for
// the word); `markedLead`: the lead may be a marginal sense, though not an
// obscene one.
std::vector<std::string> edictGlosses(const EdictLine& e, std::optional<size_t> lead = std::nullopt,
                                      bool markedLead = false);
// The same choice of senses for FreeDict's glosses (German, French, and
// English where EDICT has no line).
std::vector<std::string> fdGlosses(const FdEntry& e);
// The content words of a meaning or gloss, lower case, lightly stemmed: what
// two glosses share when they mean the same.
std::set<std::string> meaningWords(const std::string& text);
// The EDICT line of the word (item, reading) of FreeDict entry `e`, or `own`
// (see the definition for how homographs and kana words are told apart).
const EdictLine* lineOfEntry(const FdEntry& e, const std::string& item, const std::string& reading,
                             const EdictLine* own, const Edict& edict, bool onlyEntry);

// Glosses of another language, by (spelling, reading), then by spelling alone.
struct GlossIndex {
    // Every entry's glosses per (spelling, reading), in file order: homographs
    // stay apart (バス is a bus, a bass and a bath).
    std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::string>>> byPair;
    // For the count table only: glosses an entry of the spelling alone would give.
    std::map<std::string, std::vector<std::string>> bySpelling;
    int otherReading = 0, unclearHomograph = 0;  // words left without rather than with a wrong translation

    void add(const std::vector<FdEntry>& entries);
    // Only an entry of this very spelling and reading: another reading's
    // entry is another word (今 いま is not 今 こん). Of homographs, the one at
    // the English entry's place among its own (both dictionaries keep the
    // source's order); where the counts differ nothing says which: none, and
    // the English is shown.
    std::vector<std::string> find(const std::string& item, const std::string& reading, size_t homograph,
                                  size_t homographs);
};

}  // namespace dictgen
