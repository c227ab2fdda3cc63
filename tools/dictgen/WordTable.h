#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictgen/Build.h"
#include "tools/dictgen/EntryChoice.h"
#include "tools/dictgen/Glosses.h"

// The words as they are gathered from the sources: every entry with a
// priority tag, then the JLPT lists' rows matched to entries.
namespace dictgen {

class WordTable {
public:
    explicit WordTable(const WordSources& src);

    // Every entry with a priority tag, and a second common reading of one as
    // a word of its own. Notes what it added.
    void addPrioritised(std::vector<std::string>& notes);
    // The rows of the JLPT lists: each matched to a word (added when the
    // sources have it) that takes the row's level. Notes the counts;
    // `coverage` gets (rows matched, rows) per level.
    void addListRows(const std::vector<JlptListRow>& rows, std::vector<std::string>& notes,
                     std::map<int, std::pair<int, int>>* coverage);
    // What the other languages left out, for the notes.
    void noteLeftOut(std::vector<std::string>& notes) const;
    std::vector<WordRow> take() { return std::move(words_); }

private:
    using Key = std::pair<std::string, std::string>;  // (spelling, reading)

    // The word (c.item, c.reading), added once with its glosses from `e` or
    // `edictLine`; a word already in takes the choice's tags. Its index.
    size_t add(const Choice& c, const FdEntry* e, const EdictLine* edictLine);
    // The EDICT line a new word's English comes from.
    const EdictLine* lineFor(const Key& key, const FdEntry* e, const EdictLine* edictLine) const;
    // The entry a list row means (see the definition); nullptr for none.
    const FdEntry* entryFor(const Key& key, const std::string& meaning) const;

    // A list row's (spelling, reading) pairs to try, in order; the first
    // `asWritten` are its cells as written.
    struct RowPairs {
        std::vector<Key> pairs;
        size_t asWritten = 0;
    };
    static RowPairs pairsOf(const JlptListRow& row);
    // The word of the row's pairs: one already in, else one added from an
    // entry or an EDICT line. `added` counts the words added.
    std::optional<size_t> findByPairs(const RowPairs& p, const std::string& meaning, int& added);
    // The word of the row's reading alone.
    std::optional<size_t> findByReading(const JlptListRow& row) const;
    // The one word of a kana row's reading (or its stem) whose glosses share
    // the row's meaning.
    std::optional<size_t> findByMeaning(const JlptListRow& row) const;
    // Puts the sense the row's meaning names first; true when it changed the glosses.
    bool leadWithListSense(size_t word, const std::string& meaning);

    const WordSources& src_;
    GlossIndex de_, fr_;
    // Every entry of each (spelling, reading), in file order.
    std::map<Key, std::vector<const FdEntry*>> entriesByPair_;
    std::vector<WordRow> words_;
    std::vector<const EdictLine*> lineOfWord_;  // the EDICT line each word's English came from, or none
    std::map<Key, size_t> byKey_;
    std::set<size_t> led_;  // words whose senses a list row has ordered
};

}  // namespace dictgen
