#include <algorithm>
#include <cctype>
#include <cmath>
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
bool obsceneGloss(const std::string& gloss) {
    static const std::set<std::string> words{"fuck", "fucking", "cunt", "cock", "pussy", "shit", "bitch", "dick"};
    std::string word;
    for (size_t i = 0; i <= gloss.size(); ++i) {
        const char c = i < gloss.size() ? gloss[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            if (words.count(word)) return true;
            word.clear();
        }
    }
    return false;
}

std::vector<std::string> edictGlosses(const EdictLine& e) {
    static const std::set<std::string> marginal{"vulg", "derog", "sl", "arch", "obs", "rare", "X", "obsc"};
    std::vector<const EdictSense*> senses;
    for (const EdictSense& s : e.senses)
        if (std::none_of(s.misc.begin(), s.misc.end(), [](const std::string& m) { return marginal.count(m) > 0; }) &&
            std::none_of(s.glosses.begin(), s.glosses.end(), obsceneGloss))
            senses.push_back(&s);
    if (senses.empty())
        for (const EdictSense& s : e.senses) senses.push_back(&s);
    std::vector<std::string> out;
    for (size_t i = 0; i < senses.size(); ++i) {
        size_t taken = 0;
        for (const std::string& g : senses[i]->glosses) {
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

std::vector<std::string> fdGlosses(const FdEntry& e) {
    std::vector<std::string> out;
    for (const auto& s : e.senses)
        for (const std::string& g : s) {
            if (out.size() >= 5) return out;
            if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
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

// Glosses of another language, by (spelling, reading), then by spelling alone.
struct GlossIndex {
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> byPair;
    std::map<std::string, std::vector<std::string>> bySpelling;
    void add(const std::vector<FdEntry>& entries) {
        for (const FdEntry& e : entries) {
            auto g = fdGlosses(e);
            if (g.empty()) continue;
            std::vector<const FdForm*> kanji, kana;
            for (const FdForm& f : e.forms) (f.kana ? kana : kanji).push_back(&f);
            for (const FdForm* r : kana) {
                byPair.emplace(std::make_pair(r->text, r->text), g);
                for (const FdForm* k : kanji)
                    if (readingAllowed(*r, k->text)) byPair.emplace(std::make_pair(k->text, r->text), g);
            }
            for (const FdForm* k : kanji) bySpelling.emplace(k->text, g);
        }
    }
    std::vector<std::string> find(const std::string& item, const std::string& reading) const {
        if (auto it = byPair.find({item, reading}); it != byPair.end()) return it->second;
        if (!isKanaText(item))
            if (auto it = bySpelling.find(item); it != bySpelling.end()) return it->second;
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

}  // namespace

std::vector<WordRow> buildWords(const WordSources& src, const std::vector<JlptListRow>& jlptRows,
                                std::vector<std::string>& notes) {
    GlossIndex de, fr;
    de.add(src.deu);
    fr.add(src.fra);

    std::vector<WordRow> words;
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
        if (line) {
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
        w.de = de.find(w.item, w.reading);
        w.fr = fr.find(w.item, w.reading);
        words.push_back(std::move(w));
        byKey.emplace(key, words.size() - 1);
        return words.size() - 1;
    };

    // Entries with a priority tag.
    std::map<std::pair<std::string, std::string>, const FdEntry*> entryByPair;
    for (const FdEntry& e : src.eng) {
        for (const FdForm& r : e.forms) {
            if (!r.kana) continue;
            entryByPair.emplace(std::make_pair(r.text, r.text), &e);
            for (const FdForm& k : e.forms)
                if (!k.kana && readingAllowed(r, k.text)) entryByPair.emplace(std::make_pair(k.text, r.text), &e);
        }
    }
    for (const FdEntry& e : src.eng) {
        if (!e.hasPriority()) continue;
        if (auto c = choose(e, src.edict)) addWord(*c, &e, nullptr);
    }

    // Words of the JLPT lists, N5 first.
    int unmatched = 0, added = 0, rowsSeen = 0;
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
                        auto stem = [&](const std::string& t) {
                            return t.size() > suru.size() && t.compare(t.size() - suru.size(), suru.size(), suru) == 0
                                       ? trim(t.substr(0, t.size() - suru.size()))
                                       : t;
                        };
                        addPair(stem(e), stem(r));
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
                        else if (auto it2 = entryByPair.find({e, r}); it2 != entryByPair.end()) {
                            size_t before = words.size();
                            // An entry that is already in by its priority keeps its own headword;
                            // others take the list's spelling.
                            const FdEntry& entry = *it2->second;
                            auto c = entry.hasPriority() ? choose(entry, src.edict) : choose(entry, src.edict, e, r);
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
                if (found) words[*found].jlpt = std::max(words[*found].jlpt, level);
                else ++unmatched;
                ++rowsOfLevel[level];
                if (found) ++matchedOfLevel[level];
            }
        }
        notes.push_back("JLPT word lists: " + std::to_string(rowsSeen) + " rows, " + std::to_string(added) +
                        " words added beyond the prioritised entries, " + std::to_string(unmatched) +
                        " rows without a dictionary entry");
        std::string perLevel = "JLPT word list rows matched:";
        for (int level = 5; level >= 1; --level)
            perLevel += " N" + std::to_string(level) + " " + std::to_string(matchedOfLevel[level]) + "/" +
                        std::to_string(rowsOfLevel[level]);
        notes.push_back(perLevel);
    }
    return words;
}

void rankWords(std::vector<WordRow>& words) {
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
    std::map<std::string, std::vector<int>> bandsByTag;
    for (const WordRow& w : words)
        if (auto b = band(w))
            for (const std::string& t : w.tags)
                if (isPriorityTag(t) && !startsWith(t, "nf")) bandsByTag[t].push_back(*b);
    std::map<std::string, double> imputedByTag;
    for (auto& [tag, v] : bandsByTag) {
        std::sort(v.begin(), v.end());
        imputedByTag[tag] = v[v.size() / 2];
    }
    auto imputed = [&](const WordRow& w) -> std::optional<double> {
        std::optional<double> best;
        for (const std::string& t : w.tags)
            if (auto it = imputedByTag.find(t); it != imputedByTag.end())
                if (!best || it->second < *best) best = it->second;
        return best;
    };
    struct Key {
        double band;
        int tier;
        int count;
    };
    std::vector<Key> keys;
    for (const WordRow& w : words) {
        Key k{99.0, 3, 0};
        if (auto b = band(w)) k.band = *b;
        else if (auto i = imputed(w)) k.band = *i + 0.5;  // after the words known to be in that band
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
        if (x.band != y.band) return x.band < y.band;
        if (x.tier != y.tier) return x.tier < y.tier;
        if (x.count != y.count) return x.count > y.count;
        if (words[a].item != words[b].item) return words[a].item < words[b].item;
        return words[a].reading < words[b].reading;
    });
    for (size_t r = 0; r < order.size(); ++r) words[order[r]].freq = static_cast<std::int64_t>(r + 1);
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
