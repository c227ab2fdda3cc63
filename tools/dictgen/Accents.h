#pragma once

#include "tools/dictgen/Common.h"

namespace dictgen {

struct WordRow;

// One accent phrase of a word: its morae and the mora after which the pitch
// falls (0: it does not fall, the phrase is flat).
struct AccentPhrase {
    int morae = 0;
    int downstep = 0;
    bool operator==(const AccentPhrase&) const = default;
};

// What the speech engine's text analysis says of one written form: the
// reading it gives (katakana) and the accent phrases it speaks it in.
struct Analysis {
    std::string reading;
    std::vector<AccentPhrase> phrases;
};

// The words column's text: "1" for one phrase (箸), "4:0,4:0" when there are
// several (each phrase's morae, then its downstep).
std::string accentText(const std::vector<AccentPhrase>& phrases);

// Reads the trace the engine writes (-ot) for a line of written forms joined
// by "。": one analysis per form, in order; nullopt for a form it could not
// follow (a symbol spoken as a pause, a word it does not know). Only the
// first `forms` forms are read.
std::vector<std::optional<Analysis>> parseTrace(std::string_view trace, size_t forms);

// The accent the analysis gives a word, where the reading it gives is the
// word's (compared as katakana): a wrong mark is worse than none.
std::optional<std::string> accentFor(const Analysis& a, std::string_view reading);

// The table of analysed forms (data/word-accents.tsv): written form and
// reading to the accent text, "" where the analysis read the form otherwise.
using AccentTable = std::map<std::pair<std::string, std::string>, std::string>;
AccentTable readAccentTable(const fs::path& path);
void writeAccentTable(const AccentTable& table, const fs::path& path, const std::string& engine);

struct AccentEngine {
    fs::path program = "/usr/bin/open_jtalk";
    fs::path dictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
    fs::path voice = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice";
    bool available() const;
};

// Fills the words' accents: from `table` where it has the word, else asks the
// engine (when installed) in batches run side by side, and adds the answers
// to `table`. Returns how many words the engine was asked about.
size_t assignAccents(std::vector<WordRow>& words, AccentTable& table, const AccentEngine& engine,
                     std::vector<std::string>& notes);

}  // namespace dictgen
