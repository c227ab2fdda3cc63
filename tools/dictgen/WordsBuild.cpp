/*
 * Turns parsed EDICT and FreeDict data into word rows, and reads the JLPT list that buildWords can
 * take as a further input. The constructor indexes the translations and the English entries by
 * (spelling, reading); the prioritised entries are then added, then the list rows if there are
 * some, and take() hands over the result. WordTable::add keeps one row per pair and merges tags
 * into a row that exists, so the first call for a pair settles its glosses. The index holds
 * pointers into the caller's English entries, which must stay in place while the table is in use.
 */
#include <algorithm>

#include "tools/dictgen/Build.h"
#include "tools/dictgen/WordTable.h"

namespace dictgen {

WordTable::WordTable(const WordSources& src) : src_(src) {
    de_.add(src.deu);
    fr_.add(src.fra);
    for (const FdEntry& e : src.eng) {
        // Several forms of one entry can yield the same pair. Comparing with the last pointer is
        // enough, because the entries are handled one after another. The length of a list is
        // therefore the number of distinct entries with that pair, which lineFor and add rely on.
        auto add = [&](Key key) {
            auto& v = entriesByPair_[key];
            if (v.empty() || v.back() != &e) v.push_back(&e);
        };
        for (const FdForm& r : e.forms) {
            if (!r.kana) continue;
            // A reading is also filed with itself as the spelling, for words written in kana. An
            // entry with 皆 and the readings みな and みんな gives (みな, みな), (皆, みな), (みんな, みんな) and (皆,
            // みんな), if both readings are allowed for 皆.
            add({r.text, r.text});
            for (const FdForm& k : e.forms)
                if (!k.kana && readingAllowed(r, k.text)) add({k.text, r.text});
        }
    }
}

// A line handed in by the caller wins outright. Otherwise the line stored for the pair is the
// starting point, and lineOfEntry may replace it when an entry is known. The result can be null,
// and add then falls back on the FreeDict entry.
const EdictLine* WordTable::lineFor(const Key& key, const FdEntry* e, const EdictLine* edictLine) const {
    const EdictLine* line = edictLine;
    if (!line)
        if (auto it = src_.edict.byPair.find(key); it != src_.edict.byPair.end()) line = &it->second;
    if (!edictLine && e) {
        // Where several entries give this pair, which of them the word is stays open:
        // the common line speaks for it.
        auto entries = entriesByPair_.find(key);
        const bool onlyEntry = entries == entriesByPair_.end() || entries->second.size() <= 1;
        line = lineOfEntry(*e, key.first, key.second, line, src_.edict, onlyEntry);
    }
    return line;
}

// Returns the index of the word's row, whether new or already there. For a known pair only the
// tags grow; e and edictLine are ignored. words_ and lineOfWord_ are extended together so that one
// index fits both, and byKey_ stores that index.
size_t WordTable::add(const Choice& c, const FdEntry* e, const EdictLine* edictLine) {
    const Key key{c.item, c.reading};
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        words_[it->second].tags.insert(c.tags.begin(), c.tags.end());
        return it->second;
    }
    WordRow w;
    w.item = c.item;
    w.reading = c.reading;
    w.tags = c.tags;
    const EdictLine* line = lineFor(key, e, edictLine);
    if (line) {
        w.edictCommon = line->priority;
        w.en = edictGlosses(*line);
        // The first sense alone decides these two fields; "uk" on a later sense has no effect.
        if (!line->senses.empty()) {
            const EdictSense& first = line->senses.front();
            w.kanaAlone = std::find(first.misc.begin(), first.misc.end(), "uk") != first.misc.end();
            w.expr = coarsePos(first.pos);
        }
    }
    // FreeDict glosses step in whenever EDICT gave none, but its part of speech and kana note
    // count only without an EDICT line. A line that has no senses thus ends as "other".
    if (e) {
        if (w.en.empty()) w.en = fdGlosses(*e);
        if (!line) {
            w.kanaAlone = e->usuallyKana;
            w.expr = coarsePosFromText(e->posLines);
        }
    }
    if (w.expr.empty()) w.expr = "other";
    if (isKanaText(w.item)) w.kanaAlone = true;  // written in kana: its reading is its form
    // The place of the entry among those sharing the pair, and their number. The second of two
    // entries gives 1 and 2; an entry not found among two gives 0 and 0; one not found beside a
    // single entry gives 0 and 1.
    size_t homograph = 0, homographs = 0;
    if (auto it = entriesByPair_.find(key); it != entriesByPair_.end()) {
        homographs = it->second.size();
        auto at = std::find(it->second.begin(), it->second.end(), e);
        homograph = at == it->second.end() ? 0 : static_cast<size_t>(at - it->second.begin());
        if (at == it->second.end() && homographs > 1) homographs = 0;  // an EDICT-only word: unknown place
    }
    // EDICT keeps homographs apart where FreeDict may merge them (バス).
    if (line && line->homographs > 1 && homographs <= 1) {
        // With one FreeDict entry and three EDICT lines, the count becomes 3 and the place
        // unknown. This also replaces a count that was set to 0 above.
        homographs = static_cast<size_t>(line->homographs);
        homograph = SIZE_MAX;  // which of them is not known
    }
    w.de = de_.find(w.item, w.reading, homograph, homographs);
    w.fr = fr_.find(w.item, w.reading, homograph, homographs);
    words_.push_back(std::move(w));
    lineOfWord_.push_back(line);
    byKey_.emplace(key, words_.size() - 1);
    return words_.size() - 1;
}

void WordTable::addPrioritised(std::vector<std::string>& notes) {
    int secondReadings = 0;
    for (const FdEntry& e : src_.eng) {
        if (!e.hasPriority()) continue;
        auto c = choose(e, src_.edict);
        if (!c) continue;
        add(*c, &e, nullptr);
        // A second reading that is common in its own right (四 よん beside し,
        // 皆 みんな beside みな) is a word of its own: learners meet both.
        if (isKanaText(c->item)) continue;
        for (const FdForm& r : e.forms) {
            if (!r.kana || r.text == c->reading || !readingAllowed(r, c->item)) continue;
            // The tag must end in 1: news1 and ichi1 count, news2 does not. The nf bands are
            // excluded by name, since nf11 would pass the last test although its final digit is no
            // rank.
            const bool common = std::any_of(r.tags.begin(), r.tags.end(), [](const std::string& t) {
                return isPriorityTag(t) && !startsWith(t, "nf") && t.back() == '1';
            });
            if (!common || !src_.edict.byPair.count({c->item, r.text})) continue;
            Choice second{c->item, r.text, {}};
            second.tags.insert(r.tags.begin(), r.tags.end());
            for (const FdForm& k : e.forms)  // the written form's use is this reading's too
                if (k.text == c->item) second.tags.insert(k.tags.begin(), k.tags.end());
            // add returns an existing row when the pair is already known, so only growth of words_
            // shows that a word was gained.
            const size_t before = words_.size();
            add(second, &e, nullptr);
            secondReadings += words_.size() > before ? 1 : 0;
        }
    }
    notes.push_back(std::to_string(secondReadings) + " words for a second common reading of an entry (四 よん)");
}

void WordTable::noteLeftOut(std::vector<std::string>& notes) const {
    for (auto [language, index] : {std::pair{"German", &de_}, std::pair{"French", &fr_}})
        notes.push_back(std::string(language) + " left out rather than wrong: " + std::to_string(index->otherReading) +
                        " words whose spelling has only another reading's entry, " +
                        std::to_string(index->unclearHomograph) + " whose entry may be another homograph's");
}

std::vector<WordRow> buildWords(const WordSources& src, const std::vector<JlptListRow>& jlptRows,
                                std::vector<std::string>& notes, std::map<int, std::pair<int, int>>* coverage) {
    WordTable table(src);
    table.addPrioritised(notes);
    if (!jlptRows.empty()) table.addListRows(jlptRows, notes, coverage);
    // The figures come from the German and French indexes that add searches, so they are reported
    // after the last row.
    table.noteLeftOut(notes);
    return table.take();
}

// The order of the tests is the rule, as a word often has several codes. "n" with "vs" is a suru
// noun before it can be a plain noun; "adv" with "n" passes the first adverb test and becomes a
// noun; "adv" with only "n-t" stays an adverb.
std::string coarsePos(const std::vector<std::string>& pos) {
    auto has = [&](auto pred) { return std::any_of(pos.begin(), pos.end(), pred); };
    auto is = [&](const char* code) { return std::find(pos.begin(), pos.end(), code) != pos.end(); };
    if (has([](const std::string& p) { return startsWith(p, "v5") || startsWith(p, "v4"); })) return "godan verb";
    if (has([](const std::string& p) { return startsWith(p, "v1") || startsWith(p, "v2"); })) return "ichidan verb";
    if (is("vk") || is("vs-i") || is("vs-s") || is("vz") || is("vr") || is("vn") || is("vs-c"))
        return "irregular verb";
    if (is("adj-i") || is("adj-ix")) return "i-adjective";
    if (is("adj-na")) return "na-adjective";
    if (is("vs") && (is("n") || is("n-adv") || is("n-t"))) return "suru noun";
    if (is("adv") || is("adv-to")) {
        if (!is("n")) return "adverb";
    }
    if (is("n") || is("n-adv") || is("n-t") || is("n-pr") || is("adj-no")) return "noun";
    if (is("adv") || is("adv-to")) return "adverb";
    if (is("exp")) return "expression";
    if (is("int")) return "interjection";
    if (is("pn")) return "pronoun";
    if (is("prt")) return "particle";
    if (is("conj")) return "conjunction";
    if (is("ctr")) return "counter";
    if (is("num")) return "numeral";
    if (is("adj-pn") || is("adj-t") || is("adj-f")) return "pre-noun adjectival";
    if (is("aux") || is("aux-v") || is("aux-adj") || is("cop") || is("cop-da")) return "auxiliary";
    if (is("pref") || is("n-pref")) return "prefix";
    if (is("suf") || is("n-suf")) return "suffix";
    return "other";
}

// Looks for phrases in all lines at once, with upper and lower case distinct. The suru and
// quasi-adjective phrases themselves contain "noun", so they must be tried before the plain noun
// test.
std::string coarsePosFromText(const std::vector<std::string>& lines) {
    std::string all = join(lines, " ");
    auto has = [&](const char* s) { return all.find(s) != std::string::npos; };
    if (has("Godan verb") || has("Yodan verb")) return "godan verb";
    if (has("Ichidan verb") || has("Nidan verb")) return "ichidan verb";
    if (has("Kuru verb") || has("suru verb - ") || has("irregular")) return "irregular verb";
    if (has("adjective (keiyoushi)")) return "i-adjective";
    if (has("adjectival nouns or quasi-adjectives")) return "na-adjective";
    if (has("noun or participle which takes the aux. verb suru")) return "suru noun";
    if (has("noun")) return "noun";
    if (has("adverb")) return "adverb";
    if (has("expressions")) return "expression";
    if (has("interjection")) return "interjection";
    if (has("pronoun")) return "pronoun";
    if (has("particle")) return "particle";
    if (has("conjunction")) return "conjunction";
    if (has("counter")) return "counter";
    if (has("numeric")) return "numeral";
    if (has("pre-noun adjectival")) return "pre-noun adjectival";
    if (has("auxiliary")) return "auxiliary";
    if (has("prefix")) return "prefix";
    if (has("suffix")) return "suffix";
    return "other";
}

std::vector<JlptListRow> readJlptWords(const fs::path& path) {
    std::string text = readFile(path, "sorimo (data/jlpt-words.tsv)");
    std::vector<JlptListRow> rows;
    size_t lineNo = 0;
    for (const std::string& raw : split(text, "\n")) {
        // Skipped lines are counted too, so the number in an error message is the one an editor
        // shows.
        ++lineNo;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto cells = split(line, "\t");
        // atoi gives 0 for text that is no number, and a missing third column gives 0 as well, so
        // both are rejected by the range check.
        int level = cells.size() >= 3 ? std::atoi(cells[2].c_str()) : 0;
        if (cells.size() < 3 || level < 1 || level > 5)
            throw SourceError(path.string() + ":" + std::to_string(lineNo) + ": expected written, reading, level 1-5");
        rows.push_back({cells[0], cells[1], level, cells.size() > 3 ? cells[3] : std::string()});
    }
    return rows;
}

}  // namespace dictgen
