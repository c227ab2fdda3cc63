/*
 * Scores how much characters look alike and appends the resulting pairs to the dictionary's
 * similar list. Each kana or kanji with stroke paths is first turned into a small normalised
 * picture, a set of element ids and a sequence of stroke type ids. Items of the same script are
 * then compared pairwise on those three, and the best few partners of each are kept. Hand-made
 * pairs are merged on top, including the ones that cross scripts. The dictionary's kana and kanji
 * must be filled in beforehand, since both the comparison and the hand-made pairs look them up
 * there.
 */
#include <algorithm>
#include <cmath>

#include "tools/dictgen/Build.h"
#include "strokecheck/StrokeGeometry.h"

namespace dictgen {

namespace {

constexpr int kGrid = 24;
constexpr int kCells = kGrid * kGrid;

// Element and type ids can be compared just between items gathered in one run, because the numbers
// are handed out in order of first appearance. The raster sums to about 0 and has length 1, unless
// it is blank and stays all zeros.
struct Features {
    std::int64_t id;
    int kind;  // 0 hiragana, 1 katakana, 2 kanji
    int strokeCount;
    std::vector<float> raster;  // centred and normalised
    std::vector<int> elements;  // interned, sorted
    std::vector<int> types;     // interned stroke type per stroke
};

// The glyph's strokes drawn with a soft pen into a small grid.
std::vector<float> render(const std::vector<std::string>& paths) {
    std::vector<float> g(kCells, 0.0f);
    const double scale = kGrid / sorimo::kStrokeBox;
    const double sigma = 0.9;  // in cells
    for (const std::string& p : paths) {
        for (const sorimo::Polyline& line : sorimo::parseSvgPath(p)) {
            for (const sorimo::Point& pt : sorimo::samplePoints(line, 0.75)) {
                double cx = pt.x * scale, cy = pt.y * scale;
                // The pen reaches five cells each way: cx = 10.3 touches columns 8 to 12. At the
                // far edge, 2.5 cells off, the weight is down to about 0.02, so cutting it there
                // leaves no visible step. The loop bounds clip the window for strokes near the
                // border.
                int x0 = static_cast<int>(std::floor(cx)) - 2, y0 = static_cast<int>(std::floor(cy)) - 2;
                for (int y = std::max(0, y0); y <= std::min(kGrid - 1, y0 + 4); ++y)
                    for (int x = std::max(0, x0); x <= std::min(kGrid - 1, x0 + 4); ++x) {
                        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                        g[static_cast<size_t>(y * kGrid + x)] +=
                            static_cast<float>(std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)));
                    }
            }
        }
    }
    // Saturate ink, then centre and normalise so that the dot product is a correlation.
    double mean = 0;
    for (float& v : g) {
        // Samples pile up where strokes cross or points lie close together; this caps a cell below
        // 1, so 1 becomes 0.63 and 5 becomes 0.99.
        v = 1.0f - std::exp(-v);
        mean += v;
    }
    mean /= kCells;
    double norm = 0;
    for (float& v : g) {
        v = static_cast<float>(v - mean);
        norm += static_cast<double>(v) * v;
    }
    norm = std::sqrt(norm);
    // A blank picture has norm 0; skipping the division keeps it at zeros, which correlate 0 with
    // everything, instead of NaN.
    if (norm > 0)
        for (float& v : g) v = static_cast<float>(v / norm);
    return g;
}

// Shared ids over all ids, by a merge walk that needs both lists sorted. Repeats count as often as
// both sides have them: {1,1,2} and {1,2,3} share 2, giving 2 / (3 + 3 - 2) = 0.5.
double jaccard(const std::vector<int>& a, const std::vector<int>& b) {
    // Two glyphs without elements get no credit for that, and 0/0 is avoided.
    if (a.empty() && b.empty()) return 0.0;
    size_t common = 0, i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            ++common;
            ++i;
            ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

// One minus the edit distance over the longer length, so stroke order counts: {1,2,3} against
// {1,3} needs one deletion and gives 1 - 1/3 = 0.67. Two rows suffice, as each row depends on the
// one before.
double sequenceSimilarity(const std::vector<int>& a, const std::vector<int>& b) {
    size_t n = a.size(), m = b.size();
    if (n == 0 && m == 0) return 0.0;
    std::vector<size_t> prev(m + 1), cur(m + 1);
    for (size_t j = 0; j <= m; ++j) prev[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= m; ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // After the swap prev holds the finished row, which is why the result is read from
        // prev[m].
        std::swap(prev, cur);
    }
    return 1.0 - static_cast<double>(prev[m]) / static_cast<double>(std::max(n, m));
}

// The look of every kana and kanji with stroke data: its raster, elements
// (variant forms as one) and stroke kinds.
std::vector<Features> gatherFeatures(const Dictionary& d, const std::map<std::int64_t, VgGlyph>& glyphs) {
    std::vector<Features> items;
    std::map<std::string, int> interned;
    auto intern = [&](const std::string& t) {
        // A known string keeps its first number, as emplace leaves an existing entry alone.
        return interned.emplace(t, static_cast<int>(interned.size())).first->second;
    };
    auto add = [&](std::int64_t id, int kind) {
        auto it = glyphs.find(id);
        if (it == glyphs.end() || it->second.paths.empty()) return;
        Features f{id, kind, static_cast<int>(it->second.paths.size()), render(it->second.paths), {}, {}};
        // A component and its variant form are one element (攵 is 攴, ⻌ is 辶).
        static const std::map<std::string, std::string> variants{
            {"攵", "攴"}, {"⻌", "辶"}, {"⻍", "辶"}, {"⻎", "辶"}, {"⺼", "月"}, {"⺭", "示"}, {"⻖", "阜"}, {"⻏", "邑"}};
        for (const std::string& e : it->second.elements) {
            auto v = variants.find(e);
            // The "e:" and "t:" prefixes keep an element and a stroke type of the same text from
            // sharing a number.
            f.elements.push_back(intern("e:" + (v == variants.end() ? e : v->second)));
        }
        std::sort(f.elements.begin(), f.elements.end());
        // Left in stroke order, unlike the elements, because the edit distance compares sequences.
        for (const std::string& t : it->second.types)
            f.types.push_back(intern("t:" + (t.empty() ? std::string("?") : utf8(toCodePoints(t)[0]))));
        items.push_back(std::move(f));
    };
    for (const KanaRow& k : d.kanas)
        if (k.cp != 0x30FC) add(k.cp, k.cp < 0x30A0 ? 0 : 1);
    for (const auto& [cp, k] : d.kanjis)
        if (k.radical == 0) add(cp, 2);

    return items;
}

}  // namespace

void computeSimilarItems(Dictionary& d, const std::map<std::int64_t, VgGlyph>& glyphs) {
    const std::vector<Features> items = gatherFeatures(d, glyphs);
    constexpr size_t kBest = 5, kBestKana = 8;  // kana have few strokes: more of them look alike
    std::map<std::int64_t, std::vector<std::pair<double, std::int64_t>>> best;
    for (size_t i = 0; i < items.size(); ++i) {
        const Features& a = items[i];
        std::vector<std::pair<double, std::int64_t>> scored;
        for (size_t j = 0; j < items.size(); ++j) {
            if (i == j) continue;
            const Features& b = items[j];
            // Pairs across scripts come from the tables below alone. A 3-stroke item is compared
            // with one of 5 strokes but not of 6.
            if (a.kind != b.kind || std::abs(a.strokeCount - b.strokeCount) > 2) continue;
            // Kana that differ only by voicing marks or size are siblings, never look-alikes.
            if (a.kind < 2 && plainKana(static_cast<char32_t>(a.id)) == plainKana(static_cast<char32_t>(b.id))) continue;
            float dot = 0;
            const float* ra = a.raster.data();
            const float* rb = b.raster.data();
            for (int k = 0; k < kCells; ++k) dot += ra[k] * rb[k];
            // The weights add up to 1: a dot of 0.8, elements 0.5 and equal types give 0.48 +
            // 0.125 + 0.15 = 0.755.
            double score = 0.6 * dot + 0.25 * jaccard(a.elements, b.elements) + 0.15 * sequenceSimilarity(a.types, b.types);
            scored.emplace_back(score, b.id);
        }
        // Ties go to the lower id, so the cut below does not depend on the sort's handling of
        // equals.
        std::sort(scored.begin(), scored.end(), [](auto& x, auto& y) {
            return x.first != y.first ? x.first > y.first : x.second < y.second;
        });
        const size_t keep = a.kind < 2 ? kBestKana : kBest;
        if (scored.size() > keep) scored.resize(keep);
        best[a.id] = scored;
    }
    // Keep both directions of every pair; a pair found from both sides keeps the higher score.
    std::map<std::pair<std::int64_t, std::int64_t>, double> pairs;
    // A new pair starts at 0, so a negative score is stored as 0.
    auto put = [&](std::int64_t a, std::int64_t b, double s) {
        auto& v = pairs[{a, b}];
        v = std::max(v, s);
    };
    for (auto& [a, list] : best)
        for (auto& [s, b] : list) {
            double rounded = std::round(s * 10000.0) / 10000.0;
            // Storing both directions means an item can end up with more partners than its own
            // list kept.
            put(a, b, rounded);
            put(b, a, rounded);
        }
    // Look-alikes that are the same shape by design across scripts.
    const std::pair<char32_t, char32_t> identical[] = {
        {U'カ', U'力'}, {U'エ', U'工'}, {U'ロ', U'口'}, {U'ニ', U'二'}, {U'ハ', U'八'}, {U'タ', U'夕'},
        {U'ト', U'卜'}, {U'ー', U'一'}, {U'オ', U'才'}, {U'チ', U'千'}, {U'ヌ', U'又'}, {U'ミ', U'三'}};
    auto exists = [&](char32_t c) {
        if (d.kanjis.count(c)) return true;
        return std::any_of(d.kanas.begin(), d.kanas.end(), [c](const KanaRow& k) { return k.cp == c; });
    };
    for (auto [a, b] : identical)
        if (exists(a) && exists(b)) {
            put(a, b, 1.0);
            put(b, a, 1.0);
        }
    // Pairs learners are known to confuse that the pictures alone rank lower.
    const std::pair<char32_t, char32_t> confused[] = {
        {U'午', U'牛'}, {U'右', U'石'}, {U'田', U'由'}, {U'白', U'百'}, {U'未', U'末'}, {U'土', U'士'},
        {U'人', U'入'}, {U'大', U'犬'}, {U'太', U'犬'}, {U'己', U'已'}, {U'日', U'目'}, {U'鳥', U'烏'},
        {U'い', U'り'}, {U'う', U'つ'}, {U'さ', U'ち'}, {U'ぬ', U'め'}, {U'ね', U'れ'}, {U'わ', U'れ'},
        {U'は', U'ほ'}, {U'る', U'ろ'}, {U'シ', U'ツ'}, {U'ソ', U'ン'}, {U'ル', U'レ'}, {U'マ', U'ム'},
        {U'ク', U'ケ'}, {U'ワ', U'ウ'}, {U'コ', U'ユ'}, {U'ス', U'ヌ'}, {U'ノ', U'メ'}, {U'フ', U'ヲ'}};
    for (auto [a, b] : confused)
        if (exists(a) && exists(b)) {
            // Raises a pair to at least 0.95: 0.91 becomes 0.95, while 0.97 stays.
            put(a, b, std::max(pairs[{a, b}], 0.95));
            put(b, a, std::max(pairs[{b, a}], 0.95));
        }
    // Rows come out ordered by first id, then second. They are appended, so a second call on the
    // same dictionary would repeat them.
    for (auto& [key, s] : pairs) d.similar.emplace_back(key.first, key.second, s);
}

}  // namespace dictgen
