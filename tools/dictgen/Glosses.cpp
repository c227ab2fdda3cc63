#include "tools/dictgen/Glosses.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tools/dictgen/EntryChoice.h"

namespace dictgen {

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

// A gloss with an obscene word: some such senses carry only a "colloquial" tag.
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
std::vector<std::string> edictGlosses(const EdictLine& e, std::optional<size_t> lead, bool markedLead) {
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

void GlossIndex::add(const std::vector<FdEntry>& entries) {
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

std::vector<std::string> GlossIndex::find(const std::string& item, const std::string& reading, size_t homograph,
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

}  // namespace dictgen
