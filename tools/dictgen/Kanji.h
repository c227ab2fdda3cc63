#pragma once

#include "tools/dictgen/Common.h"

namespace dictgen {

struct KanjidicEntry {
    char32_t cp = 0;
    std::vector<std::string> on, kun, en, fr, es;
    int grade = 0;
    int strokeCount = 0;
    int oldJlpt = 0;
    int heisig = 0;
    int heisig6 = 0;
};

std::map<char32_t, KanjidicEntry> readKanjidic(const fs::path& path);

// JLPT levels (5 = N5 ... 1 = N1) from the npm lists, then KANJIDIC2's old levels.
std::map<char32_t, int> readKanjiJlpt(const Sources& sources, const std::map<char32_t, KanjidicEntry>& kanjidic);

// One first-level component of a glyph. Named by the stroke data (its
// element, or the phonetic a group is marked as a piece of), or unnamed: a
// group with no named component inside, or a run of strokes outside any group.
struct VgPart {
    std::string element;       // "" when unnamed
    std::vector<int> strokes;  // indices into the glyph's paths; a part split in pieces has every piece
};

// One glyph of the stroke data.
struct VgGlyph {
    std::vector<std::string> paths;  // in stroke order
    std::vector<std::string> types;  // stroke type of each path
    std::vector<VgPart> parts;        // first-level components in stroke order of their first stroke
    std::set<std::string> elements;  // every named element below the glyph, nested
    std::map<std::string, std::string> originals;  // element -> the kanji it stands for (亻 -> 人)
};

std::optional<VgGlyph> readKanjiVg(const Sources& sources, char32_t cp);

}  // namespace dictgen
