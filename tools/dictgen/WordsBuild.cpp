#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <unordered_map>

#include "tools/dictgen/Build.h"

namespace dictgen {

namespace {

bool isPriorityTag(const std::string& t) {
    return startsWith(t, "news") || startsWith(t, "ichi") || startsWith(t, "spec") || startsWith(t, "gai") ||
           startsWith(t, "nf");
}
bool prioritised(const FdForm& f) { return std::any_of(f.tags.begin(), f.tags.end(), isPriorityTag); }

// How fit a spelling is to be the headword: 0 regular, 1 ateji (a common
// spelling all the same, as 試合), 2 irregular, outdated or rare. Marked so in
// the entry, or by EDICT for one of this entry's readings.
int spellingIssue(const FdForm& f, const Edict& edict, const std::vector<const FdForm*>& readings) {
    int issue = 0;
    for (const std::string& a : f.annotations) {
        if (a.find("irregular") != std::string::npos || a.find("out-dated") != std::string::npos ||
            a.find("outdated") != std::string::npos || a.find("rarely") != std::string::npos ||
            a.find("search-only") != std::string::npos)
            return 2;
        if (a.find("ateji") != std::string::npos) issue = 1;
    }
    int best = -1;
    for (const FdForm* r : readings) {
        auto it = edict.byPair.find({f.text, r->text});
        if (it == edict.byPair.end()) continue;
        int here = 0;
        for (const std::string& t : it->second.formTags) {
            if (t == "iK" || t == "oK" || t == "io" || t == "rK" || t == "sK") here = 2;
            else if (t == "ateji") here = std::max(here, 1);
        }
        best = best < 0 ? here : std::min(best, here);
    }
    return std::max(issue, best < 0 ? 0 : best);
}

bool readingAllowed(const FdForm& reading, const std::string& spelling) {
    if (reading.restrictedTo.empty()) return true;
    return std::find(reading.restrictedTo.begin(), reading.restrictedTo.end(), spelling) != reading.restrictedTo.end();
}

// What a learner reads first: up to three glosses of the first sense, then
// up to two of each later sense, at most six; senses marked vulgar,
// derogatory, slang, archaic, obsolete or rare only when nothing else is left.
// A gloss with an obscene word: some such senses carry only a "colloquial" tag.
// The words of a text, lower case: runs of ASCII letters.
std::vector<std::string> lowerWords(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    return out;
}

bool obsceneGloss(const std::string& gloss) {
    static const std::set<std::string> words{"fuck", "fucking", "cunt", "cock", "pussy", "shit", "bitch", "dick"};
    for (const std::string& w : lowerWords(gloss))
        if (words.count(w)) return true;
    return false;
}

// Up to three glosses of the first sense, then up to two of each later one, at most six.
std::vector<std::string> takeGlosses(const std::vector<const std::vector<std::string>*>& senses) {
    std::vector<std::string> out;
    for (size_t i = 0; i < senses.size(); ++i) {
        size_t taken = 0;
        for (const std::string& g : *senses[i]) {
            if (out.size() >= 6) return out;
            if (taken >= (i == 0 ? 3u : 2u)) break;
            if (std::find(out.begin(), out.end(), g) == out.end()) {
                out.push_back(g);
                ++taken;
            }
        }
    }
    return out;
}

bool marginalSense(const EdictSense& s) {
    static const std::set<std::string> marginal{"vulg", "derog", "sl", "arch", "obs", "rare", "X", "obsc"};
    return std::any_of(s.misc.begin(), s.misc.end(), [](const std::string& m) { return marginal.count(m) > 0; }) ||
           std::any_of(s.glosses.begin(), s.glosses.end(), obsceneGloss);
}

// `lead`: a sense to put first (the one a study list gives for the word).
// `markedLead`: the lead may be a sense marked marginal, though not an obscene one.
std::vector<std::string> edictGlosses(const EdictLine& e, std::optional<size_t> lead = std::nullopt,
                                      bool markedLead = false) {
    std::vector<const EdictSense*> senses;
    if (lead && *lead < e.senses.size()) {
        const EdictSense& s = e.senses[*lead];
        if (markedLead ? std::none_of(s.glosses.begin(), s.glosses.end(), obsceneGloss) : !marginalSense(s))
            senses.push_back(&s);
    }
    for (size_t i = 0; i < e.senses.size(); ++i)
        if (!marginalSense(e.senses[i]) && !(lead && *lead == i)) senses.push_back(&e.senses[i]);
    if (senses.empty())
        for (const EdictSense& s : e.senses) senses.push_back(&s);
    std::vector<const std::vector<std::string>*> lists;
    for (const EdictSense* sense : senses) lists.push_back(&sense->glosses);
    return takeGlosses(lists);
}

// The same choice of senses for FreeDict's glosses (German, French, and
// English where EDICT has no line).
std::vector<std::string> fdGlosses(const FdEntry& e) {
    std::vector<const std::vector<std::string>*> senses;
    for (size_t i = 0; i < e.senses.size(); ++i)
        if (!(i < e.marginal.size() && e.marginal[i]) && std::none_of(e.senses[i].begin(), e.senses[i].end(), obsceneGloss))
            senses.push_back(&e.senses[i]);
    if (senses.empty())
        for (const auto& s : e.senses) senses.push_back(&s);
    return takeGlosses(senses);
}

// The content words of a meaning or gloss, lower case: what two glosses
// share when they mean the same.
std::set<std::string> meaningWords(const std::string& text) {
    static const std::set<std::string> stop{"a", "an", "the", "to", "of", "be", "is", "e", "g", "etc",
                                            "something", "someone", "sth", "sb"};
    std::set<std::string> out;
    for (std::string word : lowerWords(text)) {
        if (stop.count(word)) continue;
        // A light stem: "liking", "liked" and "like" are one word here.
        for (const char* suffix : {"ness", "ing", "ed", "es", "ly", "s", "e"}) {
            const size_t n = std::strlen(suffix);
            if (word.size() > n + 2 && word.compare(word.size() - n, n, suffix) == 0) {
                word.resize(word.size() - n);
                break;
            }
        }
        out.insert(word);
    }
    return out;
}

// The word's headword and reading chosen from one entry.
struct Choice {
    std::string item, reading;
    std::set<std::string> tags;
};

std::optional<Choice> choose(const FdEntry& e, const Edict& edict, const std::string& preferItem = "",
                             const std::string& preferReading = "") {
    std::vector<const FdForm*> kanji, kana;
    for (const FdForm& f : e.forms) (f.kana ? kana : kanji).push_back(&f);
    if (kana.empty()) return std::nullopt;
    const FdForm* item = nullptr;
    if (!preferItem.empty()) {
        for (const FdForm* f : kanji)
            if (f->text == preferItem) item = f;
    }
    if (!item && (preferItem.empty() || !isKanaText(preferItem))) {
        for (int allowed = 0; allowed <= 1 && !item; ++allowed)
            for (const FdForm* f : kanji)
                if (prioritised(*f) && spellingIssue(*f, edict, kana) <= allowed) {
                    item = f;
                    break;
                }
        // Words added from the JLPT lists may carry no priority tag at all.
        if (!item && !preferItem.empty() && !isKanaText(preferItem))
            for (const FdForm* f : kanji)
                if (spellingIssue(*f, edict, kana) <= 1) {
                    item = f;
                    break;
                }
    }
    // A kana list row whose reading the kanji form does not take (コーヒー beside the
    // ateji 珈琲, which goes with こーひー only) is the kana word itself.
    if (item && !preferReading.empty() && (preferItem.empty() || isKanaText(preferItem)))
        for (const FdForm* r : kana)
            if (r->text == preferReading && !readingAllowed(*r, item->text)) item = nullptr;
    Choice c;
    const FdForm* reading = nullptr;
    auto pick = [&](bool needPriority, bool needEdict) {
        for (const FdForm* r : kana) {
            if (needPriority && !prioritised(*r)) continue;
            if (item && !readingAllowed(*r, item->text)) continue;
            if (!item && !r->restrictedTo.empty() && r->restrictedTo != std::vector<std::string>{""}) continue;
            if (needEdict && item && !edict.byPair.count({item->text, r->text})) continue;
            return r;
        }
        return static_cast<const FdForm*>(nullptr);
    };
    if (!preferReading.empty())
        for (const FdForm* r : kana)
            if (r->text == preferReading && (!item || readingAllowed(*r, item->text))) reading = r;
    if (!reading) reading = pick(true, true);
    if (!reading) reading = pick(true, false);
    if (!reading) reading = pick(false, false);
    if (!reading) reading = kana.front();
    c.reading = reading->text;
    c.item = item ? item->text : reading->text;
    if (item) c.tags.insert(item->tags.begin(), item->tags.end());
    c.tags.insert(reading->tags.begin(), reading->tags.end());
    return c;
}

// The EDICT line of the word (item, reading) of FreeDict entry `e`: the one
// of the same JMdict entry, known by sharing meaning with the entry's first
// sense. Of homographs (one spelling and reading, several lines) the common
// one stands unless another is the entry's. EDICT files an entry under its
// kanji forms: a kana form restricted to no kanji (コーヒー of 珈琲) has no
// line of its own, and the one it has may be another word (コップ alone is
// the slang "cop"; the cup is 洋盃 [コップ], written in kana): a kana word
// takes a kanji form's line of its entry, else one of its reading whose first
// sense is written in kana. Without one that shares, or when the word is not
// known to be this entry's alone (`onlyEntry`), `own` stands.
const EdictLine* lineOfEntry(const FdEntry& e, const std::string& item, const std::string& reading,
                             const EdictLine* own, const Edict& edict, bool onlyEntry) {
    if (e.senses.empty() || !onlyEntry) return own;
    // FreeDict may merge homographs into one entry's senses (ロック: lock, rock):
    // the own line stands if it shares meaning with any sense not marked
    // marginal; another must share the first sense's.
    std::set<std::string> first, any;
    for (size_t k = 0; k < e.senses.size(); ++k)
        for (const std::string& g : e.senses[k]) {
            auto m = meaningWords(g);
            if (k == 0) first.insert(m.begin(), m.end());
            if (k == 0 || k >= e.marginal.size() || !e.marginal[k]) any.insert(m.begin(), m.end());
        }
    auto sharesWith = [](const EdictLine& line, const std::set<std::string>& words) {
        for (const EdictSense& s : line.senses)
            for (const std::string& g : s.glosses)
                for (const std::string& w : meaningWords(g))
                    if (words.count(w)) return true;
        return false;
    };
    auto shares = [&](const EdictLine& line) { return sharesWith(line, first); };
    if (own && sharesWith(*own, any)) return own;
    // A spelling without a line for this reading (珈琲 read こーひー, a variant
    // the line leaves out): its line with another reading of the entry.
    if (!own && !isKanaText(item))
        for (const FdForm& r : e.forms)
            if (r.kana && r.text != reading)
                if (auto it = edict.byPair.find({item, r.text}); it != edict.byPair.end()) return &it->second;
    if (auto it = edict.otherHomographs.find({item, reading}); it != edict.otherHomographs.end())
        for (const EdictLine& line : it->second)
            if (shares(line)) return &line;
    if (!isKanaText(item)) return own;
    for (const FdForm& k : e.forms) {
        if (k.kana) continue;
        auto it = edict.byPair.find({k.text, reading});
        if (it != edict.byPair.end() && (!own || shares(it->second))) return &it->second;
    }
    auto [from, to] = edict.byReading.equal_range(reading);
    for (auto it = from; it != to; ++it) {
        if (isKanaText(it->second)) continue;
        const EdictLine& line = edict.byPair.at({it->second, reading});
        if (line.senses.empty()) continue;
        const auto& misc = line.senses.front().misc;
        if (std::find(misc.begin(), misc.end(), "uk") != misc.end() && shares(line)) return &line;
    }
    return own;
}

// Glosses of another language, by (spelling, reading), then by spelling alone.
struct GlossIndex {
    // Every entry's glosses per (spelling, reading), in file order: homographs
    // stay apart (バス is a bus, a bass and a bath).
    std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::string>>> byPair;
    void add(const std::vector<FdEntry>& entries) {
        for (const FdEntry& e : entries) {
            auto g = fdGlosses(e);
            std::vector<const FdForm*> kanji, kana;
            for (const FdForm& f : e.forms) (f.kana ? kana : kanji).push_back(&f);
            std::set<std::pair<std::string, std::string>> keys;
            for (const FdForm* r : kana) {
                keys.insert({r->text, r->text});
                for (const FdForm* k : kanji)
                    if (readingAllowed(*r, k->text)) keys.insert({k->text, r->text});
            }
            for (const auto& key : keys) byPair[key].push_back(g);
            if (!g.empty())
                for (const FdForm* k : kanji) bySpelling.emplace(k->text, g);
        }
    }
    // For the count table only: glosses an entry of the spelling alone would give.
    std::map<std::string, std::vector<std::string>> bySpelling;
    int otherReading = 0, unclearHomograph = 0;  // words left without rather than with a wrong translation
    // Only an entry of this very spelling and reading: another reading's
    // entry is another word (今 いま is not 今 こん). Of homographs, the one at
    // the English entry's place among its own (both dictionaries keep the
    // source's order); where the counts differ nothing says which: none, and
    // the English is shown.
    std::vector<std::string> find(const std::string& item, const std::string& reading, size_t homograph,
                                  size_t homographs) {
        auto it = byPair.find({item, reading});
        if (it == byPair.end()) {
            if (!isKanaText(item) && bySpelling.count(item)) ++otherReading;
            return {};
        }
        const auto& v = it->second;
        if (v.size() == 1 && homographs <= 1) return v.front();
        if (v.size() == homographs && homograph < v.size()) return v[homograph];
        if (std::any_of(v.begin(), v.end(), [](const auto& g) { return !g.empty(); })) ++unclearHomograph;
        return {};
    }
};

}  // namespace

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
        ++lineNo;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto cells = split(line, "\t");
        int level = cells.size() >= 3 ? std::atoi(cells[2].c_str()) : 0;
        if (cells.size() < 3 || level < 1 || level > 5)
            throw SourceError(path.string() + ":" + std::to_string(lineNo) + ": expected written, reading, level 1-5");
        rows.push_back({cells[0], cells[1], level, cells.size() > 3 ? cells[3] : std::string()});
    }
    return rows;
}

namespace {

// A list cell without its study markers: "(する)", "(〜を)" and other
// parenthesised notes, and the "～" of affixes ("～枚", "お～").
std::string withoutMarkers(std::string_view cell) {
    std::string out;
    int depth = 0;
    for (size_t i = 0; i < cell.size();) {
        auto at = [&](std::string_view t) { return cell.substr(i, t.size()) == t; };
        if (at("(") || at("\xEF\xBC\x88")) {  // ( or （
            ++depth;
            i += at("(") ? 1 : 3;
        } else if (at(")") || at("\xEF\xBC\x89")) {  // ) or ）
            depth = std::max(0, depth - 1);
            i += at(")") ? 1 : 3;
        } else if (at("\xEF\xBD\x9E") || at("\xE3\x80\x9C")) {  // ～ or 〜
            i += 3;
        } else if (at("~")) {
            ++i;
        } else {
            if (depth == 0) out += cell[i];
            ++i;
        }
    }
    return trim(out);
}

// `text` without `ending` ("勉強する" -> "勉強"), where what is left is longer
// than `minBytes`; else nothing.
std::optional<std::string> withoutEnding(const std::string& text, const std::string& ending, size_t minBytes = 0) {
    if (text.size() <= ending.size() + minBytes || text.compare(text.size() - ending.size(), ending.size(), ending) != 0)
        return std::nullopt;
    return trim(text.substr(0, text.size() - ending.size()));
}

// A list row that describes its word instead of glossing it ("-- honorific
// expression for する --"): its words match glosses only by chance.
bool isPlainDescription(const std::string& meaning) { return trim(meaning).rfind("--", 0) == 0; }

}  // namespace

std::vector<WordRow> buildWords(const WordSources& src, const std::vector<JlptListRow>& jlptRows,
                                std::vector<std::string>& notes, std::map<int, std::pair<int, int>>* coverage) {
    GlossIndex de, fr;
    de.add(src.deu);
    fr.add(src.fra);

    // Every entry of each (spelling, reading), in file order.
    std::map<std::pair<std::string, std::string>, std::vector<const FdEntry*>> entriesByPair;
    for (const FdEntry& e : src.eng) {
        auto add = [&](std::pair<std::string, std::string> key) {
            auto& v = entriesByPair[key];
            if (v.empty() || v.back() != &e) v.push_back(&e);
        };
        for (const FdForm& r : e.forms) {
            if (!r.kana) continue;
            add({r.text, r.text});
            for (const FdForm& k : e.forms)
                if (!k.kana && readingAllowed(r, k.text)) add({k.text, r.text});
        }
    }
    std::vector<WordRow> words;
    std::vector<const EdictLine*> lineOfWord;  // the EDICT line each word's English came from, or none
    std::map<std::pair<std::string, std::string>, size_t> byKey;
    auto addWord = [&](const Choice& c, const FdEntry* e, const EdictLine* edictLine) -> size_t {
        auto key = std::make_pair(c.item, c.reading);
        if (auto it = byKey.find(key); it != byKey.end()) {
            words[it->second].tags.insert(c.tags.begin(), c.tags.end());
            return it->second;
        }
        WordRow w;
        w.item = c.item;
        w.reading = c.reading;
        w.tags = c.tags;
        const EdictLine* line = edictLine;
        if (!line)
            if (auto it = src.edict.byPair.find(key); it != src.edict.byPair.end()) line = &it->second;
        if (!edictLine && e) {
            // Where several entries give this pair, which of them the word is stays open:
            // the common line speaks for it.
            auto entries = entriesByPair.find(key);
            const bool onlyEntry = entries == entriesByPair.end() || entries->second.size() <= 1;
            line = lineOfEntry(*e, w.item, w.reading, line, src.edict, onlyEntry);
        }
        if (line) {
            w.edictCommon = line->priority;
            w.en = edictGlosses(*line);
            if (!line->senses.empty()) {
                const EdictSense& first = line->senses.front();
                w.kanaAlone = std::find(first.misc.begin(), first.misc.end(), "uk") != first.misc.end();
                w.expr = coarsePos(first.pos);
            }
        }
        if (e) {
            if (w.en.empty()) w.en = fdGlosses(*e);
            if (!line) {
                w.kanaAlone = e->usuallyKana;
                w.expr = coarsePosFromText(e->posLines);
            }
        }
        if (w.expr.empty()) w.expr = "other";
        if (isKanaText(w.item)) w.kanaAlone = true;  // written in kana: its reading is its form
        size_t homograph = 0, homographs = 0;
        if (auto it = entriesByPair.find(key); it != entriesByPair.end()) {
            homographs = it->second.size();
            auto at = std::find(it->second.begin(), it->second.end(), e);
            homograph = at == it->second.end() ? 0 : static_cast<size_t>(at - it->second.begin());
            if (at == it->second.end() && homographs > 1) homographs = 0;  // an EDICT-only word: unknown place
        }
        // EDICT keeps homographs apart where FreeDict may merge them (バス).
        if (line && line->homographs > 1 && homographs <= 1) {
            homographs = static_cast<size_t>(line->homographs);
            homograph = SIZE_MAX;  // which of them is not known
        }
        w.de = de.find(w.item, w.reading, homograph, homographs);
        w.fr = fr.find(w.item, w.reading, homograph, homographs);
        words.push_back(std::move(w));
        lineOfWord.push_back(line);
        byKey.emplace(key, words.size() - 1);
        return words.size() - 1;
    };

    // The entry a list row means: one whose glosses share a word with the
    // list's meaning (これら "these" is not the cholera of 虎列剌, though only
    // that entry has priority tags), of those one with priority tags, then the
    // one sharing the most; file order only among equals. (Kana-only rows
    // name many entries: また is 又 and 股.)
    auto entryFor = [&](const std::pair<std::string, std::string>& key,
                        const std::string& meaning) -> const FdEntry* {
        auto it = entriesByPair.find(key);
        if (it == entriesByPair.end()) return nullptr;
        const auto& candidates = it->second;
        if (candidates.size() == 1) return candidates.front();
        const std::set<std::string> wanted = meaningWords(meaning);
        // A row that describes the word instead ("-- colloquial form of ください --")
        // shares words with glosses by chance: there, priority comes first.
        const bool describes = isPlainDescription(meaning);
        const FdEntry* best = nullptr;
        std::tuple<int, int, int> bestScore{-1, -1, -1};
        for (const FdEntry* e : candidates) {
            int overlap = 0;
            std::set<std::string> have;
            for (const auto& sense : e->senses)
                for (const std::string& g : sense) {
                    auto w = meaningWords(g);
                    have.insert(w.begin(), w.end());
                }
            for (const std::string& w : wanted) overlap += have.count(w) ? 1 : 0;
            std::tuple<int, int, int> score{overlap > 0 && !describes ? 1 : 0, e->hasPriority() ? 1 : 0, overlap};
            if (score > bestScore) {
                bestScore = score;
                best = e;
            }
        }
        return best;
    };
    int secondReadings = 0;
    for (const FdEntry& e : src.eng) {
        if (!e.hasPriority()) continue;
        auto c = choose(e, src.edict);
        if (!c) continue;
        addWord(*c, &e, nullptr);
        // A second reading that is common in its own right (四 よん beside し,
        // 皆 みんな beside みな) is a word of its own: learners meet both.
        if (isKanaText(c->item)) continue;
        for (const FdForm& r : e.forms) {
            if (!r.kana || r.text == c->reading || !readingAllowed(r, c->item)) continue;
            const bool common = std::any_of(r.tags.begin(), r.tags.end(), [](const std::string& t) {
                return isPriorityTag(t) && !startsWith(t, "nf") && t.back() == '1';
            });
            if (!common || !src.edict.byPair.count({c->item, r.text})) continue;
            Choice second{c->item, r.text, {}};
            second.tags.insert(r.tags.begin(), r.tags.end());
            for (const FdForm& k : e.forms)  // the written form's use is this reading's too
                if (k.text == c->item) second.tags.insert(k.tags.begin(), k.tags.end());
            const size_t before = words.size();
            addWord(second, &e, nullptr);
            secondReadings += words.size() > before ? 1 : 0;
        }
    }
    notes.push_back(std::to_string(secondReadings) + " words for a second common reading of an entry (四 よん)");
    auto leftOut = [&](const char* language, const GlossIndex& index) {
        notes.push_back(std::string(language) + " left out rather than wrong: " + std::to_string(index.otherReading) +
                        " words whose spelling has only another reading's entry, " +
                        std::to_string(index.unclearHomograph) + " whose entry may be another homograph's");
    };

    // Words of the JLPT lists, N5 first.
    int unmatched = 0, added = 0, rowsSeen = 0, ledByList = 0;
    std::set<size_t> led;  // words whose senses a list row has ordered
    std::map<int, int> rowsOfLevel, matchedOfLevel;
    if (!jlptRows.empty()) {
        for (const JlptListRow& row : jlptRows) {
            {
                const int level = row.level;
                ++rowsSeen;
                auto exprs = split(row.written, "; ");
                auto readings = split(row.reading, "; ");
                // The cells as written, then without their study markers, then
                // a suru-verb row ("コピーする") as its noun.
                std::vector<std::pair<std::string, std::string>> pairs;
                size_t asWritten = 0;  // pairs before this index are the cells as written
                auto addPair = [&](std::string e, std::string r) {
                    if (e.empty()) e = r;
                    if (r.empty()) r = e;
                    if (e.empty()) return;
                    if (std::find(pairs.begin(), pairs.end(), std::make_pair(e, r)) == pairs.end())
                        pairs.emplace_back(std::move(e), std::move(r));
                };
                for (auto& ex : exprs)
                    for (auto& rd : readings) addPair(trim(ex), trim(rd));
                asWritten = pairs.size();
                for (auto& ex : exprs)
                    for (auto& rd : readings) addPair(withoutMarkers(ex), withoutMarkers(rd));
                static const std::string suru = "\xE3\x81\x99\xE3\x82\x8B";  // する
                for (auto& ex : exprs)
                    for (auto& rd : readings) {
                        std::string e = withoutMarkers(ex), r = withoutMarkers(rd);
                        addPair(withoutEnding(e, suru).value_or(e), withoutEnding(r, suru).value_or(r));
                    }
                std::optional<size_t> found;
                for (size_t k = 0; k < pairs.size(); ++k) {
                    const std::string& e = pairs[k].first;
                    const std::string& r = pairs[k].second;
                    {
                        // A kana affix freed of its marker ("～たち", "お～") names
                        // too many entries to pick one by spelling alone: only a
                        // word already in by its priority takes it.
                        const bool byWordOnly = k >= asWritten && isKanaText(e);
                        if (auto it = byKey.find({e, r}); it != byKey.end()) found = it->second;
                        else if (byWordOnly) continue;
                        else if (const FdEntry* chosen = entryFor({e, r}, row.meaning)) {
                            size_t before = words.size();
                            // The list's reading always; an entry that is already in by its
                            // priority keeps its own headword unless the list's is as common
                            // (a kana-only row: みんな is 皆); others take the list's spelling.
                            const FdEntry& entry = *chosen;
                            std::string spelling = e;
                            if (entry.hasPriority()) {
                                // The list's spelling only where it is itself in common use
                                // (鶏肉, not the old 終る for 終わる).
                                auto f = std::find_if(entry.forms.begin(), entry.forms.end(),
                                                      [&](const FdForm& x) { return !x.kana && x.text == e; });
                                if (f == entry.forms.end() || !prioritised(*f)) spelling.clear();
                            }
                            auto c = choose(entry, src.edict, spelling, r);
                            if (c) found = addWord(*c, &entry, nullptr);
                            if (words.size() > before) ++added;
                        } else if (auto it3 = src.edict.byPair.find({e, r}); it3 != src.edict.byPair.end()) {
                            size_t before = words.size();
                            found = addWord(Choice{e, r, {}}, nullptr, &it3->second);
                            if (words.size() > before) ++added;
                        }
                        if (found) break;
                    }
                    if (found) break;
                }
                if (!found) {
                    // The reading alone, for rows whose written form differs from the dictionary's.
                    for (auto& rd : readings)
                        if (auto it = byKey.find({trim(rd), trim(rd)}); it != byKey.end()) found = it->second;
                }
                if (!found && !isPlainDescription(row.meaning)) {
                    // A kana row of a word written in kanji, as a verb or an adverb
                    // ("けがする" is 怪我, "ゆっくりと" is ゆっくり): the one word of
                    // that reading whose glosses share the list's meaning.
                    // Not the meaning's notes: "(deathly) quiet" is no cause of death.
                    std::string plain;
                    int depth = 0;
                    for (char ch : row.meaning) {
                        depth += ch == '(' ? 1 : 0;
                        if (depth == 0) plain += ch;
                        depth -= ch == ')' && depth > 0 ? 1 : 0;
                    }
                    const std::set<std::string> wanted = meaningWords(plain);
                    std::optional<size_t> only;
                    int matches = 0;
                    for (auto& rd : readings) {
                        std::string r = withoutMarkers(rd);
                        std::vector<std::string> stems{r};
                        // A stem of two kana at least: one names too many words.
                        for (const std::string& tail : {suru, std::string("\xE3\x81\xA8"), std::string("\xE3\x81\xAB")})  // する と に
                            if (auto stem = withoutEnding(r, tail, 3)) stems.push_back(*stem);
                        for (const std::string& stem : stems)
                            for (size_t i = 0; i < words.size(); ++i) {
                                if (words[i].reading != stem || (only && *only == i)) continue;
                                bool shares = false;
                                for (const std::string& g : words[i].en)
                                    for (const std::string& w : meaningWords(g)) shares = shares || wanted.count(w) > 0;
                                if (!shares) continue;
                                only = i;
                                ++matches;
                            }
                    }
                    if (matches == 1) found = only;
                }
                if (found) {
                    words[*found].jlpt = std::max(words[*found].jlpt, level);
                    // The row's other spellings and readings that are words too (七 しち and なな).
                    for (size_t k = 0; k < asWritten; ++k)
                        if (auto it = byKey.find(pairs[k]); it != byKey.end())
                            words[it->second].jlpt = std::max(words[it->second].jlpt, level);
                    // The sense the list gives leads, where a later sense is the list's (例: example).
                    WordRow& w = words[*found];
                    const EdictLine* line = lineOfWord[*found];
                    if (!row.meaning.empty() && line && led.insert(*found).second) {
                        // The list's first meaning that a sense has decides: "already; again; more".
                        auto words = [](const EdictSense& sense) {
                            std::set<std::string> have;
                            for (const std::string& g : sense.glosses) {
                                auto m = meaningWords(g);
                                have.insert(m.begin(), m.end());
                            }
                            return have;
                        };
                        const auto& senses = line->senses;
                        size_t best = 0;
                        std::string meaning = row.meaning;
                        std::replace(meaning.begin(), meaning.end(), ',', ';');
                        bool decided = false;
                        // The first sense stays first when it is among the list's meanings.
                        if (!senses.empty()) {
                            const auto first = words(senses[0]);
                            const auto all = meaningWords(meaning);
                            decided = std::any_of(all.begin(), all.end(),
                                                  [&](const std::string& x) { return first.count(x) > 0; });
                        }
                        for (const std::string& item : split(meaning, ";")) {
                            if (decided) break;
                            const auto wanted = meaningWords(item);
                            for (size_t k = 0; k < senses.size() && !decided; ++k) {
                                const auto have = words(senses[k]);
                                if (std::any_of(wanted.begin(), wanted.end(),
                                                [&](const std::string& x) { return have.count(x) > 0; })) {
                                    best = k;
                                    decided = true;
                                }
                            }
                            if (decided) break;
                        }
                        // A sense the sources mark (derogatory, slang) leads too when the list
                        // gives it (奴 やつ: "fellow, guy"); an obscene one never.
                        if (decided && (best > 0 || marginalSense(senses[best]))) {
                            w.en = edictGlosses(*line, best, true);
                            ++ledByList;
                        }
                    }
                } else {
                    ++unmatched;
                }
                ++rowsOfLevel[level];
                if (found) ++matchedOfLevel[level];
            }
        }
        notes.push_back("JLPT word lists: " + std::to_string(rowsSeen) + " rows, " + std::to_string(added) +
                        " words added beyond the prioritised entries, " + std::to_string(unmatched) +
                        " rows without a dictionary entry");
        notes.push_back(std::to_string(ledByList) + " words lead with the sense their JLPT list row gives");
        if (coverage)
            for (auto& [level, rows] : rowsOfLevel) (*coverage)[level] = {matchedOfLevel[level], rows};
    }
    leftOut("German", de);
    leftOut("French", fr);
    return words;
}

std::string rankWords(std::vector<WordRow>& words) {
    // nfXX band where known; for the others, imputed from their other tags:
    // the median band of the words that carry the same tag, the best over the
    // word's tags.
    auto band = [](const WordRow& w) -> std::optional<int> {
        std::optional<int> best;
        for (const std::string& t : w.tags)
            if (startsWith(t, "nf")) {
                int b = std::atoi(t.c_str() + 2);
                if (b > 0 && (!best || b < *best)) best = b;
            }
        return best;
    };
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::map<std::string, std::vector<double>> bandsByTag;
    for (const WordRow& w : words)
        if (auto b = band(w))
            for (const std::string& t : w.tags)
                if (isPriorityTag(t) && !startsWith(t, "nf")) bandsByTag[t].push_back(*b);
    std::map<std::string, double> imputedByTag;
    for (auto& [tag, v] : bandsByTag) imputedByTag[tag] = median(v);
    auto imputed = [&](const WordRow& w) -> std::optional<double> {
        std::optional<double> best;
        for (const std::string& t : w.tags)
            if (auto it = imputedByTag.find(t); it != imputedByTag.end())
                if (!best || it->second < *best) best = it->second;
        return best;
    };
    auto common = [](const WordRow& w) {
        return w.edictCommon || std::any_of(w.tags.begin(), w.tags.end(), [](const std::string& t) {
                   return isPriorityTag(t) && !startsWith(t, "nf") && t.back() == '1';
               });
    };
    // The measured correction: among common words with a band, the ratio of
    // the nouns' median band to each inflecting class's. A ratio, not a
    // difference: the best verbs stay apart instead of tying at the top.
    static const std::set<std::string> inflecting{"godan verb", "ichidan verb", "irregular verb", "i-adjective"};
    std::map<std::string, std::vector<double>> commonBands;
    for (const WordRow& w : words)
        if (auto b = band(w); b && common(w)) commonBands[w.expr].push_back(*b);
    const double nounMedian = median(commonBands["noun"]);
    std::map<std::string, double> correction;
    std::string measured = "frequency bands of common words, median (nouns " + std::to_string(static_cast<int>(nounMedian)) + "):";
    for (const std::string& pos : inflecting) {
        if (commonBands[pos].empty()) continue;
        double m = median(commonBands[pos]);
        correction[pos] = m > nounMedian ? nounMedian / m : 1.0;
        char factor[16];
        std::snprintf(factor, sizeof factor, "%.2f", correction[pos]);
        measured += " " + pos + " " + std::to_string(static_cast<int>(m)) + " (x" + factor + ")";
    }
    std::vector<double> allCommon;
    for (auto& [pos, v] : commonBands) allCommon.insert(allCommon.end(), v.begin(), v.end());
    const double commonMedian = median(allCommon);

    auto basic = [](const WordRow& w) { return w.tags.count("ichi1") > 0; };
    // Words of the JLPT lists the sources leave without any sign of use (no
    // tag, no (P)): the median band of the tagged words of their level.
    std::map<int, std::vector<double>> levelBands;
    for (const WordRow& w : words)
        if (auto b = band(w); b && w.jlpt > 0) levelBands[w.jlpt].push_back(*b);
    std::map<int, double> levelMedian;
    for (auto& [level, v] : levelBands) levelMedian[level] = median(v);
    struct Key {
        int rare;  // 0 basic vocabulary (ichi1), 1 other common words, 2 the rest
        double band;
        int tier;
        int count;
    };
    std::vector<Key> keys;
    for (const WordRow& w : words) {
        Key k{basic(w) ? 0 : common(w) ? 1 : 2, 99.0, 3, 0};
        if (auto b = band(w)) k.band = *b;
        else if (auto i = imputed(w)) k.band = *i + 0.5;  // after the words known to be in that band
        else if (k.rare < 2) {
            k.rare = 0;  // common by EDICT alone: which list made it so is not known
            k.band = commonMedian + 0.5;
        } else if (w.tags.empty() && levelMedian.count(w.jlpt)) {
            k.rare = 0;  // a study list's word: basic vocabulary
            k.band = levelMedian[w.jlpt] + 0.5;
        }
        if (k.rare == 1 && w.jlpt > 0 && !band(w) && levelMedian.count(w.jlpt)) {
            // A study list's common word that the newspaper counts miss (words written in
            // kana: その and よく are spec1 only) is as basic as its level's words.
            k.rare = 0;
            k.band = std::min(k.band, levelMedian[w.jlpt] + 0.5);
        }
        if (auto c = correction.find(w.expr); c != correction.end() && k.band < 99.0)
            k.band *= c->second;
        for (const std::string& t : w.tags) {
            if (!isPriorityTag(t)) continue;
            ++k.count;
            if (t.back() == '1') k.tier = std::min(k.tier, 1);
            else if (!startsWith(t, "nf")) k.tier = std::min(k.tier, 2);
        }
        keys.push_back(k);
    }
    std::vector<size_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Key &x = keys[a], &y = keys[b];
        if (x.rare != y.rare) return x.rare < y.rare;
        if (x.band != y.band) return x.band < y.band;
        if (x.tier != y.tier) return x.tier < y.tier;
        if (x.count != y.count) return x.count > y.count;
        if (words[a].item != words[b].item) return words[a].item < words[b].item;
        return words[a].reading < words[b].reading;
    });
    for (size_t r = 0; r < order.size(); ++r) words[order[r]].freq = static_cast<std::int64_t>(r + 1);
    return measured;
}

void assignWordIds(std::vector<WordRow>& words) {
    // A stable id from the word's written form and reading, above every code point.
    std::vector<size_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(words[a].item, words[a].reading) < std::tie(words[b].item, words[b].reading);
    });
    std::set<std::int64_t> used;
    for (size_t i : order) {
        std::uint64_t h = 1469598103934665603ull;
        for (char c : words[i].item + "\t" + words[i].reading) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        std::int64_t id = 0x110000 + static_cast<std::int64_t>(h % (1ull << 40));
        while (used.count(id)) ++id;
        used.insert(id);
        words[i].id = id;
    }
}

namespace {
// A reading reduced to what a listener could confuse: no voicing marks,
// small kana as large, no long-vowel marks.
std::string readingSkeleton(const std::string& reading) {
    static const std::map<char32_t, char32_t> base = [] {
        std::map<char32_t, char32_t> m;
        const char32_t voiced[] = {0x304C, 0x304E, 0x3050, 0x3052, 0x3054, 0x3056, 0x3058, 0x305A, 0x305C, 0x305E,
                                   0x3060, 0x3062, 0x3065, 0x3067, 0x3069, 0x3070, 0x3073, 0x3076, 0x3079, 0x307C};
        for (char32_t v : voiced) m[v] = v - 1;
        const char32_t semi[] = {0x3071, 0x3074, 0x3077, 0x307A, 0x307D};
        for (char32_t s : semi) m[s] = s - 2;
        const char32_t small[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E};
        for (char32_t s : small) m[s] = s + 1;
        m[0x3094] = 0x3046;
        return m;
    }();
    std::vector<char32_t> out;
    for (char32_t c : toCodePoints(katakanaToHiragana(reading))) {
        if (c == 0x30FC) continue;
        auto it = base.find(c);
        out.push_back(it == base.end() ? c : it->second);
    }
    return fromCodePoints(out);
}
}  // namespace

void assignSimilarityClasses(std::vector<WordRow>& words) {
    // Near-homophones of one part of speech: the same reading once voicing
    // marks, small kana and long-vowel marks are set aside.
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> groups;
    for (size_t i = 0; i < words.size(); ++i) groups[{readingSkeleton(words[i].reading), words[i].expr}].push_back(i);
    constexpr size_t kMaxClass = 12;
    std::int64_t next = 1;
    for (auto& [key, members] : groups) {
        if (members.size() < 2) continue;
        std::sort(members.begin(), members.end(), [&](size_t a, size_t b) { return words[a].freq < words[b].freq; });
        // Large groups are cut into classes of the most frequent words first,
        // so that a class stays a set of real look-alikes.
        for (size_t start = 0; start < members.size(); start += kMaxClass) {
            size_t end = std::min(members.size(), start + kMaxClass);
            if (end - start < 2) break;
            for (size_t k = start; k < end; ++k) words[members[k]].similarityClass = next;
            ++next;
        }
    }
}

void estimateWordLevels(std::vector<WordRow>& words, const std::map<char32_t, KanjiRow>& kanjis) {
    for (WordRow& w : words) {
        // Rank bands chosen so that the levels come out near the sizes of the
        // community lists (N5 ~700 words, N4 ~700, N3 ~2,100, N2 ~1,700).
        int freqLevel = w.freq <= 1500 ? 5 : w.freq <= 3500 ? 4 : w.freq <= 9000 ? 3 : w.freq <= 15000 ? 2 : 1;
        int kanjiLevel = 5;
        for (char32_t c : toCodePoints(w.item)) {
            if (!isHan(c) || c == 0x3005) continue;
            auto it = kanjis.find(c);
            int l = it == kanjis.end() ? 0 : it->second.jlpt;
            kanjiLevel = std::min(kanjiLevel, l == 0 ? 1 : l);
        }
        // Learners meet words a level before all of their kanji: one level of slack.
        w.jlpt = std::min(freqLevel, std::min(5, kanjiLevel + 1));
    }
}

}  // namespace dictgen
