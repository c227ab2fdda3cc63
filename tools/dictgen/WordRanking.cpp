#include <algorithm>
#include <cstdio>
#include <numeric>

#include "tools/dictgen/Build.h"

// The words' frequency ranks, ids, near-homophone classes and estimated levels.
namespace dictgen {

namespace {

// The word's nfXX frequency band (1 = the most frequent 500), if tagged.
std::optional<int> nfBand(const WordRow& w) {
    std::optional<int> best;
    for (const std::string& t : w.tags)
        if (startsWith(t, "nf")) {
            int b = std::atoi(t.c_str() + 2);
            if (b > 0 && (!best || b < *best)) best = b;
        }
    return best;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Common by EDICT's (P) or a first-tier list tag (news1, ichi1, ...).
bool commonWord(const WordRow& w) {
    return w.edictCommon || std::any_of(w.tags.begin(), w.tags.end(), [](const std::string& t) {
               return isPriorityTag(t) && !startsWith(t, "nf") && t.back() == '1';
           });
}

// What the ranks are estimated from, measured over all the words.
struct RankInputs {
    // Per priority tag: the median band of the words with a band that carry it.
    std::map<std::string, double> imputedByTag;
    // Per inflecting part of speech: the ratio of the common nouns' median band to its own.
    std::map<std::string, double> correction;
    double commonMedian = 0;             // the median band of the common words
    std::map<int, double> levelMedian;   // per JLPT level, the median band of its tagged words
    std::string measured;                // the corrections, for the notes
};

RankInputs measure(const std::vector<WordRow>& words) {
    RankInputs in;
    std::map<std::string, std::vector<double>> bandsByTag;
    for (const WordRow& w : words)
        if (auto b = nfBand(w))
            for (const std::string& t : w.tags)
                if (isPriorityTag(t) && !startsWith(t, "nf")) bandsByTag[t].push_back(*b);
    for (auto& [tag, v] : bandsByTag) in.imputedByTag[tag] = median(v);
    // The measured correction: among common words with a band, the ratio of
    // the nouns' median band to each inflecting class's. A ratio, not a
    // difference: the best verbs stay apart instead of tying at the top.
    static const std::set<std::string> inflecting{"godan verb", "ichidan verb", "irregular verb", "i-adjective"};
    std::map<std::string, std::vector<double>> commonBands;
    for (const WordRow& w : words)
        if (auto b = nfBand(w); b && commonWord(w)) commonBands[w.expr].push_back(*b);
    const double nounMedian = median(commonBands["noun"]);
    in.measured = "frequency bands of common words, median (nouns " + std::to_string(static_cast<int>(nounMedian)) + "):";
    for (const std::string& pos : inflecting) {
        if (commonBands[pos].empty()) continue;
        double m = median(commonBands[pos]);
        in.correction[pos] = m > nounMedian ? nounMedian / m : 1.0;
        char factor[16];
        std::snprintf(factor, sizeof factor, "%.2f", in.correction[pos]);
        in.measured += " " + pos + " " + std::to_string(static_cast<int>(m)) + " (x" + factor + ")";
    }
    std::vector<double> allCommon;
    for (auto& [pos, v] : commonBands) allCommon.insert(allCommon.end(), v.begin(), v.end());
    in.commonMedian = median(allCommon);
    // Words of the JLPT lists the sources leave without any sign of use (no
    // tag, no (P)): the median band of the tagged words of their level.
    std::map<int, std::vector<double>> levelBands;
    for (const WordRow& w : words)
        if (auto b = nfBand(w); b && w.jlpt > 0) levelBands[w.jlpt].push_back(*b);
    for (auto& [level, v] : levelBands) in.levelMedian[level] = median(v);
    return in;
}

struct RankKey {
    int rare;  // 0 basic vocabulary (ichi1), 1 other common words, 2 the rest
    double band;
    int tier;
    int count;
};

// nfXX band where known; for the others, imputed from their other tags: the
// median band of the words that carry the same tag, the best over the word's tags.
RankKey rankKey(const WordRow& w, const RankInputs& in) {
    auto imputed = [&]() -> std::optional<double> {
        std::optional<double> best;
        for (const std::string& t : w.tags)
            if (auto it = in.imputedByTag.find(t); it != in.imputedByTag.end())
                if (!best || it->second < *best) best = it->second;
        return best;
    };
    const bool basic = w.tags.count("ichi1") > 0;
    RankKey k{basic ? 0 : commonWord(w) ? 1 : 2, 99.0, 3, 0};
    const auto level = in.levelMedian.find(w.jlpt);
    if (auto b = nfBand(w)) k.band = *b;
    else if (auto i = imputed()) k.band = *i + 0.5;  // after the words known to be in that band
    else if (k.rare < 2) {
        k.rare = 0;  // common by EDICT alone: which list made it so is not known
        k.band = in.commonMedian + 0.5;
    } else if (w.tags.empty() && level != in.levelMedian.end()) {
        k.rare = 0;  // a study list's word: basic vocabulary
        k.band = level->second + 0.5;
    }
    if (k.rare == 1 && w.jlpt > 0 && !nfBand(w) && level != in.levelMedian.end()) {
        // A study list's common word that the newspaper counts miss (words written in
        // kana: その and よく are spec1 only) is as basic as its level's words.
        k.rare = 0;
        k.band = std::min(k.band, level->second + 0.5);
    }
    if (auto c = in.correction.find(w.expr); c != in.correction.end() && k.band < 99.0) k.band *= c->second;
    for (const std::string& t : w.tags) {
        if (!isPriorityTag(t)) continue;
        ++k.count;
        if (t.back() == '1') k.tier = std::min(k.tier, 1);
        else if (!startsWith(t, "nf")) k.tier = std::min(k.tier, 2);
    }
    return k;
}

}  // namespace

std::string rankWords(std::vector<WordRow>& words) {
    const RankInputs in = measure(words);
    std::vector<RankKey> keys;
    keys.reserve(words.size());
    for (const WordRow& w : words) keys.push_back(rankKey(w, in));
    std::vector<size_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const RankKey &x = keys[a], &y = keys[b];
        if (x.rare != y.rare) return x.rare < y.rare;
        if (x.band != y.band) return x.band < y.band;
        if (x.tier != y.tier) return x.tier < y.tier;
        if (x.count != y.count) return x.count > y.count;
        if (words[a].item != words[b].item) return words[a].item < words[b].item;
        return words[a].reading < words[b].reading;
    });
    for (size_t r = 0; r < order.size(); ++r) words[order[r]].freq = static_cast<std::int64_t>(r + 1);
    return in.measured;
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
        const std::uint64_t h = fnv1a(words[i].item + "\t" + words[i].reading);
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
    std::vector<char32_t> out;
    for (char32_t c : toCodePoints(reading))
        if (c != 0x30FC) out.push_back(plainKana(c));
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
