#pragma once

#include "engine/Classifier.h"
#include "tools/dictgen/Common.h"
#include "tools/dictgen/Kanji.h"
#include "tools/dictgen/Words.h"

namespace dictgen {

struct KanaRow {
    char32_t cp;
    std::string romaji;
    std::string uniqueRomaji;
    bool enabled;
};
std::vector<KanaRow> kanaRows();

struct KanjiRow {
    char32_t cp = 0;
    std::vector<std::string> on, kun, en, fr, es;
    int jlpt = 0;
    bool enabled = false;
    int radical = 0;
    std::int64_t rtk = sorimo::kOutsideBook;
    std::int64_t rtk6 = sorimo::kOutsideBook;
    bool study = false;
};

struct WordRow {
    std::int64_t id = 0;
    std::string item, reading;
    std::vector<std::string> en, fr, de;
    bool kanaAlone = false;
    std::string expr;
    int jlpt = 0;
    std::int64_t freq = 0;
    bool enabled = false;
    std::optional<std::int64_t> similarityClass;
    std::int64_t rtk = sorimo::kOutsideBook, rtk6 = sorimo::kOutsideBook;
    std::string accent;  // pitch accent ("1", "4:0,4:0"); "" when unknown
    // ranking inputs
    std::set<std::string> tags;
    bool edictCommon = false;  // EDICT marks the (spelling, reading) line common: (P)
};

struct Dictionary {
    std::vector<KanaRow> kanas;
    std::map<char32_t, KanjiRow> kanjis;
    std::vector<WordRow> words;
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> similar;
    std::vector<std::pair<std::int64_t, std::int64_t>> composition;
    std::map<std::int64_t, std::vector<std::string>> strokes;
    std::map<char32_t, int> coveredStrokes;  // kanji -> its strokes that its parts cover
    std::vector<std::string> notes;  // what the build had to estimate or leave out
    std::map<int, std::pair<int, int>> listCoverage;  // JLPT level -> (list rows matched, rows)
    std::string sources;             // the source packages and their versions, for dictionary_info
};

// Ids of component rows without a character of their own: Supplementary
// Private Use Area-A, never a kanji's, a kana's or a word's id.
inline constexpr std::int64_t kComponentIdFirst = 0xF0000, kComponentIdCount = 0xFFFE;

// The schema's format version, stamped into dictionary_info.
inline constexpr int kFormatVersion = 1;

struct WordSources {
    std::vector<FdEntry> eng, deu, fra;
    Edict edict;
};

// One row of the JLPT word lists: spellings and readings ("a; b" for
// alternatives), the level (5 = N5) and the list's meaning.
struct JlptListRow {
    std::string written, reading;
    int level = 0;
    std::string meaning;
};
// Reads data/jlpt-words.tsv ('#' lines are comments); throws SourceError.
std::vector<JlptListRow> readJlptWords(const fs::path& path);

// Words: every entry with a priority tag plus the JLPT list words.
// `coverage`, when given: per JLPT level, the list rows matched and the rows.
std::vector<WordRow> buildWords(const WordSources& src, const std::vector<JlptListRow>& jlptRows,
                                std::vector<std::string>& notes,
                                std::map<int, std::pair<int, int>>* coverage = nullptr);
// Frequency ranks: common words first (a *1 priority tag or EDICT's (P)),
// then by newspaper band, the bands of verbs and adjectives scaled by the
// ratio of the nouns' median band to theirs among common words (their
// inflected forms are counted apart). Returns what it measured, for the
// count table.
std::string rankWords(std::vector<WordRow>& words);
void assignWordIds(std::vector<WordRow>& words);
void assignSimilarityClasses(std::vector<WordRow>& words);
void estimateWordLevels(std::vector<WordRow>& words, const std::map<char32_t, KanjiRow>& kanjis);
std::string coarsePos(const std::vector<std::string>& posCodes);
std::string coarsePosFromText(const std::vector<std::string>& posLines);

// Component parts. A part the stroke data names by a kanji (or radical) is
// that kanjis row; any other part (unnamed strokes, a kana or stroke shape)
// becomes a component row of its own: an id in the private use area keyed
// by its first kanji and strokes (or its name), the same in every build of
// the same data; its strokes cut out of the kanji and scaled to the box.
// Unnamed parts drawn as a row's glyph, or as each other, are one row.
// Fills d.composition, d.coveredStrokes and the rows' strokes.
void resolveParts(Dictionary& d, std::map<std::int64_t, VgGlyph>& glyphs,
                  const std::map<std::string, std::string>& originals,
                  const std::map<char32_t, KanjidicEntry>& kanjidic);
// How far the parts of a JLPT level's study kanji (with strokes) go.
struct PartCoverage {
    long all = 0, none = 0, one = 0, twoOrMore = 0;
    long complete = 0;  // of those with two or more parts: every stroke in a part
};
PartCoverage partCoverage(const Dictionary& d, const std::map<std::int64_t, VgGlyph>& glyphs, int level);
std::int64_t componentId(const std::string& key, const std::set<std::int64_t>& used);
// SVG path data moved and scaled (x * scale + dx); nullopt for what it cannot read.
std::optional<std::string> transformPath(std::string_view d, double scale, double dx, double dy);

// Look-alike kana and kanji.
void computeSimilarItems(Dictionary& d, const std::map<std::int64_t, VgGlyph>& glyphs);

// Checks that the content is complete; throws CheckError naming the rows.
void checkDictionary(const Dictionary& d);
// Writes the file (atomically) and returns its build id: a digest of the
// dictionary content, equal for equal content whatever the build's date.
std::string writeDatabase(const Dictionary& d, const fs::path& schema, const fs::path& out);

}  // namespace dictgen
