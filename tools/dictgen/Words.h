#pragma once

#include "tools/dictgen/Common.h"

namespace dictgen {

// One sense of an EDICT line.
struct EdictSense {
    std::vector<std::string> pos;   // part-of-speech codes, e.g. n, vs, v5r
    std::vector<std::string> misc;  // other tags, e.g. uk, arch
    std::vector<std::string> glosses;
};

// One EDICT line: a (spelling, reading) pair with its senses.
struct EdictLine {
    std::string spelling;  // the kanji form, or the kana for kana-only words
    std::string reading;
    std::vector<std::string> formTags;  // iK, oK, ateji, io, ik, ok ...
    std::vector<EdictSense> senses;
    bool priority = false;
    int homographs = 1;  // lines of this (spelling, reading) in the file
};

struct Edict {
    std::map<std::pair<std::string, std::string>, EdictLine> byPair;  // the common (P) line of homographs, else the first
    std::map<std::pair<std::string, std::string>, std::vector<EdictLine>> otherHomographs;  // the rest
    std::multimap<std::string, std::string> byReading;  // reading -> spellings of its lines, in order
};
Edict readEdict(const fs::path& path);

// A tag that marks a form as in common use: the newspaper (news), ichimango
// (ichi), special (spec), loanword (gai) lists and the frequency bands (nf).
bool isPriorityTag(const std::string& tag);

// One written or kana form of a FreeDict entry.
struct FdForm {
    std::string text;
    std::vector<std::string> tags;         // news1, ichi1, nf18 ...
    std::vector<std::string> annotations;  // irregular kanji usage, ateji ...
    std::vector<std::string> restrictedTo; // a reading's allowed spellings; {""} = none
    bool kana = false;
};

struct FdEntry {
    std::vector<FdForm> forms;
    std::vector<std::string> posLines;      // of the first sense
    bool usuallyKana = false;               // first sense noted "usually written using kana alone"
    std::vector<std::vector<std::string>> senses;  // glosses per sense
    std::vector<bool> marginal;  // per sense: noted vulgar, derogatory, slang, archaic, obsolete, obscure or rare
    bool hasPriority() const;
};

std::vector<FdEntry> readFreeDict(const fs::path& dir, const std::string& lang, const char* package);

// Glosses of one FreeDict body line, cleaned: no sense numbers, gender
// markers or notes; split at ", " outside parentheses.
// German: a relative clause ("Kreise, die etw. zieht") stays one gloss.
std::vector<std::string> cleanGlossLine(std::string_view line, bool german = false);

}  // namespace dictgen
