#include <algorithm>
#include <cmath>
#include <cstdio>

#include "strokecheck/StrokeGeometry.h"
#include "tools/dictgen/Build.h"

namespace dictgen {

std::optional<std::string> transformPath(std::string_view d, double scale, double dx, double dy) {
    auto number = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    std::string out;
    bool first = true;
    size_t i = 0;
    while (i < d.size()) {
        char c = d[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter || c == 'e' || c == 'E') {
            if (c == ' ' || c == ',' || c == '\n' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            return std::nullopt;  // numbers before any command
        }
        size_t j = i + 1;
        while (j < d.size()) {
            char n = d[j];
            bool l = (n >= 'A' && n <= 'Z') || (n >= 'a' && n <= 'z');
            if (l && n != 'e' && n != 'E') break;
            ++j;
        }
        std::vector<double> args = sorimo::svgNumbers(d.substr(i + 1, j - i - 1));
        const bool relative = c >= 'a' && c <= 'z';
        const char upper = relative ? static_cast<char>(c - 'a' + 'A') : c;
        out += c;
        std::vector<std::string> items;
        switch (upper) {
        case 'M': case 'L': case 'T': case 'C': case 'S': case 'Q':
            if (args.size() % 2 != 0) return std::nullopt;
            for (size_t k = 0; k + 1 < args.size(); k += 2) {
                // The first pair of a path's first moveto is absolute whatever its case.
                const bool absolute = !relative || (first && upper == 'M' && k == 0);
                items.push_back(number(args[k] * scale + (absolute ? dx : 0.0)) + "," +
                                number(args[k + 1] * scale + (absolute ? dy : 0.0)));
            }
            break;
        case 'H': for (double v : args) items.push_back(number(v * scale + (relative ? 0.0 : dx))); break;
        case 'V': for (double v : args) items.push_back(number(v * scale + (relative ? 0.0 : dy))); break;
        case 'Z': break;
        default: return std::nullopt;  // arcs: the stroke data has none
        }
        out += join(items, " ");
        first = false;
        i = j;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

namespace {

struct Shape {
    std::vector<std::string> paths;            // normalised into the box
    std::vector<sorimo::Polyline> lines;       // their first polylines
    std::string types;                         // stroke types, joined
    std::vector<std::string> typeList;
};

// Moves and scales strokes cut out of a glyph so that they fill the box as a
// glyph of their own does (about 12 to 97 units), keeping their proportions.
std::optional<Shape> normalise(const std::vector<std::string>& paths, const std::vector<std::string>& types) {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const std::string& p : paths)
        for (const auto& line : sorimo::parseSvgPath(p))
            for (const auto& pt : line) {
                minX = std::min(minX, pt.x);
                maxX = std::max(maxX, pt.x);
                minY = std::min(minY, pt.y);
                maxY = std::max(maxY, pt.y);
            }
    if (minX > maxX) return std::nullopt;
    const double extent = std::max({maxX - minX, maxY - minY, 1.0});
    const double scale = std::min(85.0 / extent, 3.0);  // a dot stays a dot, not a blot
    const double dx = sorimo::kStrokeBox / 2 - (minX + maxX) / 2 * scale;
    const double dy = sorimo::kStrokeBox / 2 - (minY + maxY) / 2 * scale;
    Shape s;
    for (size_t i = 0; i < paths.size(); ++i) {
        auto t = transformPath(paths[i], scale, dx, dy);
        if (!t) return std::nullopt;
        auto lines = sorimo::parseSvgPath(*t);
        if (lines.empty()) return std::nullopt;
        s.paths.push_back(*t);
        s.lines.push_back(lines.front());
        s.typeList.push_back(i < types.size() ? types[i] : std::string());
        s.types += s.typeList.back() + "|";
    }
    return s;
}

// Two components are one when each stroke of either passes as the other's.
bool sameShape(const Shape& a, const Shape& b,
               sorimo::StrokeStrictness level = sorimo::StrokeStrictness::standard) {
    if (a.lines.size() != b.lines.size() || a.types != b.types) return false;
    for (size_t i = 0; i < a.lines.size(); ++i) {
        if (!sorimo::checkStrokeLine(a.lines[i], b.lines[i], level).accepted ||
            !sorimo::checkStrokeLine(b.lines[i], a.lines[i], level).accepted)
            return false;
    }
    return true;
}

// The same picture whatever the stroke order: each stroke of either passes
// as a stroke of the other of the same kind. The top-left of 友 (一 first)
// and of 右 (ノ first) look alike in a composition question: one row.
bool samePicture(const Shape& a, const Shape& b, sorimo::StrokeStrictness level) {
    if (a.lines.size() != b.lines.size()) return false;
    std::vector<bool> used(b.lines.size(), false);
    for (size_t i = 0; i < a.lines.size(); ++i) {
        bool found = false;
        for (size_t j = 0; j < b.lines.size() && !found; ++j) {
            if (used[j] || a.typeList[i] != b.typeList[j]) continue;
            if (sorimo::checkStrokeLine(a.lines[i], b.lines[j], level).accepted &&
                sorimo::checkStrokeLine(b.lines[j], a.lines[i], level).accepted)
                used[j] = found = true;
        }
        if (!found) return false;
    }
    return true;
}

bool isIdeograph(char32_t p) { return (isHan(p) || (p >= 0x2E80 && p <= 0x2FDF)) && p != 0x3005; }

}  // namespace

std::int64_t componentId(const std::string& key, const std::set<std::int64_t>& used) {
    std::int64_t slot = static_cast<std::int64_t>(fnv1a(key) % static_cast<std::uint64_t>(kComponentIdCount));
    for (std::int64_t n = 0; n < kComponentIdCount; ++n) {
        std::int64_t id = kComponentIdFirst + (slot + n) % kComponentIdCount;
        if (!used.count(id)) return id;
    }
    throw std::runtime_error("no free component id");
}

namespace {

// The parts of every kanji's stroke data resolved to rows: a named kanji part
// is that kanji's row; a single stroke is its stroke radical or a row per
// stroke kind; an unnamed part drawn as a row's glyph is that row, else one
// row per picture; a named non-kanji element one row per name.
class PartResolver {
public:
    PartResolver(Dictionary& d, std::map<std::int64_t, VgGlyph>& glyphs, const std::map<std::string, std::string>& originals,
                 const std::map<char32_t, KanjidicEntry>& kanjidic)
        : d_(d), glyphs_(glyphs), originals_(originals), kanjidic_(kanjidic) {
        // Glyphs of rows, normalised, by stroke count: an unnamed component that
        // is drawn as a row's glyph is that row.
        for (auto& [id, g] : glyphs_) {
            if (!d_.kanjis.count(static_cast<char32_t>(id)) || g.paths.empty()) continue;
            if (auto s = normalise(g.paths, g.types)) rowShapes_[g.paths.size()].emplace_back(id, std::move(*s));
        }
    }

    void classifyParts() {
        for (auto& [gid, g] : glyphs_) {
            const char32_t cp = static_cast<char32_t>(gid);
            if (!d_.kanjis.count(cp)) continue;
            for (size_t i = 0; i < g.parts.size(); ++i) classify(cp, g, i);
        }
    }

    // The row's strokes and key come from its first study kanji (the study
    // set does not change with the words built), else its first kanji; its
    // name lists the kanji a learner meets first.
    void orderMembers() {
        auto rank = [&](char32_t c) {
            const KanjiRow& r = d_.kanjis.at(c);
            return std::make_tuple(!r.study, r.jlpt > 0 ? 6 - r.jlpt : 9, c);
        };
        for (Synthetic& s : synthetic_) {
            std::stable_sort(s.members.begin(), s.members.end(),
                             [&](const Member& a, const Member& b) { return rank(a.parent) < rank(b.parent); });
            if (s.key.empty()) s.key = "u:" + utf8(s.members.front().parent) + ":" + s.members.front().strokes;
        }
    }

    // Ids: from the component's key, the same in every build of the same data.
    void makeRows() {
        std::set<std::int64_t> used;
        for (auto& [cp, row] : d_.kanjis) used.insert(cp);
        std::vector<size_t> order(synthetic_.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return synthetic_[a].key < synthetic_[b].key; });
        for (size_t k : order) {
            Synthetic& s = synthetic_[k];
            s.id = componentId(s.key, used);
            used.insert(s.id);
            KanjiRow row;
            row.cp = static_cast<char32_t>(s.id);
            row.radical = 1;
            row.en = meaningOf(s);
            d_.kanjis[row.cp] = row;
            d_.strokes[s.id] = s.members.front().shape.paths;
        }
        for (auto& [id, paths] : groupStrokes_) d_.strokes.emplace(id, paths);
    }

    // Composition rows: each kanji's parts in the order of the stroke data, once each.
    void writeComposition() {
        for (auto& [gid, g] : glyphs_) {
            const char32_t cp = static_cast<char32_t>(gid);
            if (!d_.kanjis.count(cp)) continue;
            std::set<std::int64_t> seen;
            int covered = 0;
            for (size_t i = 0; i < g.parts.size(); ++i) {
                std::int64_t id = 0;
                if (auto r = resolved_.find({cp, i}); r != resolved_.end()) id = r->second;
                else if (auto p = pending_.find({cp, i}); p != pending_.end()) id = synthetic_[p->second].id;
                if (!id || id == static_cast<std::int64_t>(cp)) continue;
                covered += static_cast<int>(g.parts[i].strokes.size());
                if (seen.insert(id).second) d_.composition.emplace_back(cp, id);
            }
            d_.coveredStrokes[cp] = covered;
        }
    }

private:
    struct Member {
        char32_t parent;
        std::string strokes;  // "3,4," (numbers in the parent's stroke order)
        Shape shape;
    };
    struct Synthetic {
        std::string key;      // "e:" name, "s:" stroke kind; unnamed: set from the members
        std::string element;  // named components: one row per name
        std::string name;     // meaning of a stroke kind's row
        std::vector<Member> members;
        std::int64_t id = 0;
    };
    using PartKey = std::pair<char32_t, size_t>;  // (kanji, part index)

    static std::string strokeList(const VgPart& part) {
        std::string out;
        for (int s : part.strokes) out += std::to_string(s + 1) + ",";
        return out;
    }

    void classify(char32_t cp, const VgGlyph& g, size_t i) {
        const VgPart& part = g.parts[i];
        std::vector<std::string> paths, types;
        for (int s : part.strokes) {
            paths.push_back(g.paths.at(static_cast<size_t>(s)));
            types.push_back(g.types.at(static_cast<size_t>(s)));
        }
        auto cps = toCodePoints(part.element);
        if (cps.size() == 1 && isIdeograph(cps[0])) {
            if (cps[0] == cp) return;
            resolved_[{cp, i}] = cps[0];
            if (!hasGlyph(cps[0]) && !groupStrokes_.count(cps[0]))
                if (auto s = normalise(paths, types)) groupStrokes_[cps[0]] = s->paths;
            return;
        }
        auto shape = normalise(paths, types);
        if (!shape) return;
        if (part.element.empty() && part.strokes.size() == 1)
            singleStroke(cp, i, part, types.empty() ? std::string() : types[0], std::move(*shape));
        else if (part.element.empty())
            unnamed(cp, i, part, std::move(*shape));
        else
            addMember(part.element, {"e:" + part.element, part.element, "", {}, 0}, {cp, strokeList(part), std::move(*shape)},
                      {cp, i});
    }

    // One stroke: the stroke radical of its kind where there is one, else one row per kind.
    void singleStroke(char32_t cp, size_t i, const VgPart& part, const std::string& type, Shape shape) {
        static const std::map<char32_t, char32_t> kRadical = {
            {U'㇐', U'一'}, {U'㇑', U'丨'}, {U'㇒', U'丿'}, {U'㇔', U'丶'}, {U'㇚', U'亅'}, {U'㇠', U'乙'}};
        auto tcp = toCodePoints(type);
        auto r = tcp.empty() ? kRadical.end() : kRadical.find(tcp[0]);
        if (r == kRadical.end()) {
            addMember("stroke " + type, {"s:" + type, "", "stroke " + type, {}, 0}, {cp, strokeList(part), std::move(shape)},
                      {cp, i});
            return;
        }
        if (!d_.kanjis.count(r->second)) {
            KanjiRow row;
            row.cp = r->second;
            row.radical = 1;
            if (auto e = kanjidic_.find(r->second); e != kanjidic_.end()) {
                row.on = e->second.on;
                row.kun = e->second.kun;
                row.en = e->second.en;
            }
            d_.kanjis[row.cp] = row;
        }
        if (!hasGlyph(r->second) && !groupStrokes_.count(r->second)) groupStrokes_[r->second] = shape.paths;
        resolved_[{cp, i}] = r->second;
    }

    // Drawn as an existing row's glyph: that row; drawn as another unnamed
    // component: the same row.
    void unnamed(char32_t cp, size_t i, const VgPart& part, Shape shape) {
        if (auto b = rowShapes_.find(shape.lines.size()); b != rowShapes_.end())
            for (auto& [rid, rs] : b->second)
                if (rid != static_cast<std::int64_t>(cp) && sameShape(shape, rs)) {
                    resolved_[{cp, i}] = rid;
                    return;
                }
        size_t found = synthetic_.size();
        for (size_t k = 0; k < synthetic_.size(); ++k)
            if (synthetic_[k].key.empty() &&
                samePicture(shape, synthetic_[k].members.front().shape, sorimo::StrokeStrictness::lenient)) {
                found = k;
                break;
            }
        if (found == synthetic_.size()) synthetic_.push_back({"", "", "", {}, 0});
        synthetic_[found].members.push_back({cp, strokeList(part), std::move(shape)});
        pending_[{cp, i}] = found;
    }

    // A member of the row named `element`, made from `fresh` on first sight.
    void addMember(const std::string& element, Synthetic fresh, Member m, PartKey at) {
        auto [it, made] = byElement_.emplace(element, synthetic_.size());
        if (made) synthetic_.push_back(std::move(fresh));
        synthetic_[it->second].members.push_back(std::move(m));
        pending_[at] = it->second;
    }

    bool hasGlyph(char32_t c) const {
        auto have = glyphs_.find(c);
        return have != glyphs_.end() && !have->second.paths.empty();
    }

    // A stroke kind's name; a kana or stroke shape: its name; a kanji
    // variant: the kanji's meaning; an unnamed part: the kanji it is part of.
    std::vector<std::string> meaningOf(const Synthetic& s) const {
        if (!s.name.empty()) return {s.name};
        if (!s.element.empty()) {
            auto orig = originals_.find(s.element);
            auto ocp = orig == originals_.end() ? std::vector<char32_t>{} : toCodePoints(orig->second);
            if (ocp.size() == 1)
                if (auto e = kanjidic_.find(ocp[0]); e != kanjidic_.end() && !e->second.en.empty()) return e->second.en;
            return {s.element + " shape"};
        }
        std::vector<std::string> parents;
        for (const Member& m : s.members)
            if (parents.size() < 3 && std::find(parents.begin(), parents.end(), utf8(m.parent)) == parents.end())
                parents.push_back(utf8(m.parent));
        return {"part of " + join(parents, " ")};
    }

    Dictionary& d_;
    std::map<std::int64_t, VgGlyph>& glyphs_;
    const std::map<std::string, std::string>& originals_;
    const std::map<char32_t, KanjidicEntry>& kanjidic_;
    std::map<size_t, std::vector<std::pair<std::int64_t, Shape>>> rowShapes_;
    std::vector<Synthetic> synthetic_;
    std::map<std::string, size_t> byElement_;
    std::map<PartKey, std::int64_t> resolved_;                 // -> the part's row id
    std::map<PartKey, size_t> pending_;                        // -> index into synthetic_
    std::map<std::int64_t, std::vector<std::string>> groupStrokes_;  // rows without a glyph of their own
};

}  // namespace

void resolveParts(Dictionary& d, std::map<std::int64_t, VgGlyph>& glyphs,
                  const std::map<std::string, std::string>& originals,
                  const std::map<char32_t, KanjidicEntry>& kanjidic) {
    PartResolver parts(d, glyphs, originals, kanjidic);
    parts.classifyParts();
    parts.orderMembers();
    parts.makeRows();
    parts.writeComposition();
}

PartCoverage partCoverage(const Dictionary& d, const std::map<std::int64_t, VgGlyph>& glyphs, int level) {
    std::map<std::int64_t, long> parts;
    for (auto& [k, p] : d.composition) ++parts[k];
    PartCoverage c;
    for (auto& [cp, row] : d.kanjis) {
        if (!row.study || row.jlpt != level) continue;
        auto g = glyphs.find(cp);
        if (g == glyphs.end() || g->second.paths.empty()) continue;
        ++c.all;
        const long n = parts.count(cp) ? parts.at(cp) : 0;
        if (n == 0) ++c.none;
        else if (n == 1) ++c.one;
        else {
            ++c.twoOrMore;
            auto covered = d.coveredStrokes.find(cp);
            if (covered != d.coveredStrokes.end() && covered->second >= static_cast<int>(g->second.paths.size()))
                ++c.complete;
        }
    }
    return c;
}

}  // namespace dictgen
