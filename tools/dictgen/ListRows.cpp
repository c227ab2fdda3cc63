#include <algorithm>

#include "tools/dictgen/WordTable.h"

// Matching the rows of the JLPT word lists to the dictionary's words.
namespace dictgen {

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

const std::string kSuru = "\xE3\x81\x99\xE3\x82\x8B";  // する

}  // namespace

WordTable::RowPairs WordTable::pairsOf(const JlptListRow& row) {
    const auto exprs = split(row.written, "; ");
    const auto readings = split(row.reading, "; ");
    // The cells as written, then without their study markers, then a
    // suru-verb row ("コピーする") as its noun.
    RowPairs p;
    auto addPair = [&](std::string e, std::string r) {
        if (e.empty()) e = r;
        if (r.empty()) r = e;
        if (e.empty()) return;
        if (std::find(p.pairs.begin(), p.pairs.end(), std::make_pair(e, r)) == p.pairs.end())
            p.pairs.emplace_back(std::move(e), std::move(r));
    };
    for (auto& ex : exprs)
        for (auto& rd : readings) addPair(trim(ex), trim(rd));
    p.asWritten = p.pairs.size();
    for (auto& ex : exprs)
        for (auto& rd : readings) addPair(withoutMarkers(ex), withoutMarkers(rd));
    for (auto& ex : exprs)
        for (auto& rd : readings) {
            std::string e = withoutMarkers(ex), r = withoutMarkers(rd);
            addPair(withoutEnding(e, kSuru).value_or(e), withoutEnding(r, kSuru).value_or(r));
        }
    return p;
}

// The entry a list row means: one whose glosses share a word with the list's
// meaning (これら "these" is not the cholera of 虎列剌, though only that entry
// has priority tags), of those one with priority tags, then the one sharing
// the most; file order only among equals. (Kana-only rows name many entries:
// また is 又 and 股.)
const FdEntry* WordTable::entryFor(const Key& key, const std::string& meaning) const {
    auto it = entriesByPair_.find(key);
    if (it == entriesByPair_.end()) return nullptr;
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
}

std::optional<size_t> WordTable::findByPairs(const RowPairs& p, const std::string& meaning, int& added) {
    for (size_t k = 0; k < p.pairs.size(); ++k) {
        const auto& [e, r] = p.pairs[k];
        std::optional<size_t> found;
        // A kana affix freed of its marker ("～たち", "お～") names too many
        // entries to pick one by spelling alone: only a word already in by its
        // priority takes it.
        const bool byWordOnly = k >= p.asWritten && isKanaText(e);
        const size_t before = words_.size();
        if (auto it = byKey_.find({e, r}); it != byKey_.end()) {
            found = it->second;
        } else if (byWordOnly) {
            continue;
        } else if (const FdEntry* chosen = entryFor({e, r}, meaning)) {
            // The list's reading always; an entry that is already in by its
            // priority keeps its own headword unless the list's is as common
            // (a kana-only row: みんな is 皆); others take the list's spelling.
            std::string spelling = e;
            if (chosen->hasPriority()) {
                // The list's spelling only where it is itself in common use
                // (鶏肉, not the old 終る for 終わる).
                auto f = std::find_if(chosen->forms.begin(), chosen->forms.end(),
                                      [&](const FdForm& x) { return !x.kana && x.text == e; });
                if (f == chosen->forms.end() || !prioritised(*f)) spelling.clear();
            }
            if (auto c = choose(*chosen, src_.edict, spelling, r)) found = add(*c, chosen, nullptr);
        } else if (auto line = src_.edict.byPair.find({e, r}); line != src_.edict.byPair.end()) {
            found = add(Choice{e, r, {}}, nullptr, &line->second);
        }
        if (words_.size() > before) ++added;
        if (found) return found;
    }
    return std::nullopt;
}

std::optional<size_t> WordTable::findByReading(const JlptListRow& row) const {
    // For rows whose written form differs from the dictionary's.
    std::optional<size_t> found;
    for (auto& rd : split(row.reading, "; "))
        if (auto it = byKey_.find({trim(rd), trim(rd)}); it != byKey_.end()) found = it->second;
    return found;
}

std::optional<size_t> WordTable::findByMeaning(const JlptListRow& row) const {
    // A kana row of a word written in kanji, as a verb or an adverb
    // ("けがする" is 怪我, "ゆっくりと" is ゆっくり): the one word of that
    // reading whose glosses share the list's meaning. Not the meaning's
    // notes: "(deathly) quiet" is no cause of death.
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
    for (auto& rd : split(row.reading, "; ")) {
        std::string r = withoutMarkers(rd);
        std::vector<std::string> stems{r};
        // A stem of two kana at least: one names too many words.
        for (const std::string& tail : {kSuru, std::string("\xE3\x81\xA8"), std::string("\xE3\x81\xAB")})  // する と に
            if (auto stem = withoutEnding(r, tail, 3)) stems.push_back(*stem);
        for (const std::string& stem : stems)
            for (size_t i = 0; i < words_.size(); ++i) {
                if (words_[i].reading != stem || (only && *only == i)) continue;
                bool shares = false;
                for (const std::string& g : words_[i].en)
                    for (const std::string& w : meaningWords(g)) shares = shares || wanted.count(w) > 0;
                if (!shares) continue;
                only = i;
                ++matches;
            }
    }
    return matches == 1 ? only : std::nullopt;
}

bool WordTable::leadWithListSense(size_t word, const std::string& listMeaning) {
    const EdictLine& line = *lineOfWord_[word];
    // The list's first meaning that a sense has decides: "already; again; more".
    auto wordsOf = [](const EdictSense& sense) {
        std::set<std::string> have;
        for (const std::string& g : sense.glosses) {
            auto m = meaningWords(g);
            have.insert(m.begin(), m.end());
        }
        return have;
    };
    const auto& senses = line.senses;
    size_t best = 0;
    std::string meaning = listMeaning;
    std::replace(meaning.begin(), meaning.end(), ',', ';');
    bool decided = false;
    // The first sense stays first when it is among the list's meanings.
    if (!senses.empty()) {
        const auto first = wordsOf(senses[0]);
        const auto all = meaningWords(meaning);
        decided = std::any_of(all.begin(), all.end(), [&](const std::string& x) { return first.count(x) > 0; });
    }
    for (const std::string& item : split(meaning, ";")) {
        if (decided) break;
        const auto wanted = meaningWords(item);
        for (size_t k = 0; k < senses.size() && !decided; ++k) {
            const auto have = wordsOf(senses[k]);
            if (std::any_of(wanted.begin(), wanted.end(), [&](const std::string& x) { return have.count(x) > 0; })) {
                best = k;
                decided = true;
            }
        }
    }
    // A sense the sources mark (derogatory, slang) leads too when the list
    // gives it (奴 やつ: "fellow, guy"); an obscene one never.
    if (!decided || (best == 0 && !marginalSense(senses[best]))) return false;
    words_[word].en = edictGlosses(line, best, true);
    return true;
}

void WordTable::addListRows(const std::vector<JlptListRow>& rows, std::vector<std::string>& notes,
                            std::map<int, std::pair<int, int>>* coverage) {
    // N5 first: a word takes the easiest level that lists it.
    int unmatched = 0, added = 0, ledByList = 0;
    std::map<int, int> rowsOfLevel, matchedOfLevel;
    for (const JlptListRow& row : rows) {
        const RowPairs p = pairsOf(row);
        std::optional<size_t> found = findByPairs(p, row.meaning, added);
        if (!found) found = findByReading(row);
        if (!found && !isPlainDescription(row.meaning)) found = findByMeaning(row);
        ++rowsOfLevel[row.level];
        if (!found) {
            ++unmatched;
            continue;
        }
        ++matchedOfLevel[row.level];
        words_[*found].jlpt = std::max(words_[*found].jlpt, row.level);
        // The row's other spellings and readings that are words too (七 しち and なな).
        for (size_t k = 0; k < p.asWritten; ++k)
            if (auto it = byKey_.find(p.pairs[k]); it != byKey_.end())
                words_[it->second].jlpt = std::max(words_[it->second].jlpt, row.level);
        // The sense the list gives leads, where a later sense is the list's (例: example).
        if (!row.meaning.empty() && lineOfWord_[*found] && led_.insert(*found).second &&
            leadWithListSense(*found, row.meaning))
            ++ledByList;
    }
    notes.push_back("JLPT word lists: " + std::to_string(rows.size()) + " rows, " + std::to_string(added) +
                    " words added beyond the prioritised entries, " + std::to_string(unmatched) +
                    " rows without a dictionary entry");
    notes.push_back(std::to_string(ledByList) + " words lead with the sense their JLPT list row gives");
    if (coverage)
        for (auto& [level, count] : rowsOfLevel) (*coverage)[level] = {matchedOfLevel[level], count};
}

}  // namespace dictgen
