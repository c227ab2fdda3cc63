#pragma once

#include "Common.h"
#include "Kanji.h"
#include "Words.h"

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
    std::int64_t rtk = 16777216;
    std::int64_t rtk6 = 16777216;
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
    std::int64_t rtk = 16777216, rtk6 = 16777216;
    // ranking inputs
    std::set<std::string> tags;
};

struct Dictionary {
    std::vector<KanaRow> kanas;
    std::map<char32_t, KanjiRow> kanjis;
    std::vector<WordRow> words;
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> similar;
    std::vector<std::pair<std::int64_t, std::int64_t>> composition;
    std::map<std::int64_t, std::vector<std::string>> strokes;
    std::vector<std::string> notes;  // what the build had to estimate or leave out
};

struct WordSources {
    std::vector<FdEntry> eng, deu, fra;
    Edict edict;
};

// Words: every entry with a priority tag plus the JLPT list words.
std::vector<WordRow> buildWords(const WordSources& src, const fs::path& jlptDir, std::vector<std::string>& notes,
                                bool& jlptListsFound);
void rankWords(std::vector<WordRow>& words);
void assignWordIds(std::vector<WordRow>& words);
void assignSimilarityClasses(std::vector<WordRow>& words);
void estimateWordLevels(std::vector<WordRow>& words, const std::map<char32_t, KanjiRow>& kanjis);
std::string coarsePos(const std::vector<std::string>& posCodes);
std::string coarsePosFromText(const std::vector<std::string>& posLines);

// Look-alike kana and kanji.
void computeSimilarItems(Dictionary& d, const std::map<std::int64_t, VgGlyph>& glyphs);

// Checks that the content is complete; throws CheckError naming the rows.
void checkDictionary(const Dictionary& d);
void writeDatabase(const Dictionary& d, const fs::path& schema, const fs::path& out);

}  // namespace dictgen
