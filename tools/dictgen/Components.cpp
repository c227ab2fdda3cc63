#include <algorithm>
#include <cmath>
#include <cstdio>

#include "strokes/StrokeGeometry.h"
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

void resolveParts(Dictionary& d, std::map<std::int64_t, VgGlyph>& glyphs,
                  const std::map<std::string, std::string>& originals,
                  const std::map<char32_t, KanjidicEntry>& kanjidic) {
    auto partPaths = [&](const VgGlyph& g, const VgPart& p, std::vector<std::string>& types) {
        std::vector<std::string> paths;
        types.clear();
        for (int s : p.strokes) {
            paths.push_back(g.paths.at(static_cast<size_t>(s)));
            types.push_back(g.types.at(static_cast<size_t>(s)));
        }
        return paths;
    };

    // Glyphs of rows, normalised, by stroke count: an unnamed component that
    // is drawn as a row's glyph is that row.
    std::map<size_t, std::vector<std::pair<std::int64_t, Shape>>> rowShapes;
    for (auto& [id, g] : glyphs) {
        if (!d.kanjis.count(static_cast<char32_t>(id)) || g.paths.empty()) continue;
        if (auto s = normalise(g.paths, g.types)) rowShapes[g.paths.size()].emplace_back(id, std::move(*s));
    }

    struct Member {
        char32_t parent;
        std::string strokes;  // "3,4," (numbers in the parent's stroke order)
        Shape shape;
    };
    struct Synthetic {
        std::string key;      // "e:" name, "s:" stroke kind; unnamed: set from the members below
        std::string element;  // named components: one row per name
        std::string name;     // meaning of a stroke kind's row
        std::vector<Member> members;
        std::int64_t id = 0;
    };
    std::vector<Synthetic> synthetic;
    std::map<std::string, size_t> byElement;
    std::map<std::pair<char32_t, size_t>, std::int64_t> resolved;      // (kanji, part index) -> id
    std::map<std::pair<char32_t, size_t>, size_t> pendingSynthetic;    // -> index into synthetic
    std::map<std::int64_t, std::vector<std::string>> groupStrokes;     // rows without a glyph of their own
    auto strokeList = [](const VgPart& part) {
        std::string out;
        for (int s : part.strokes) out += std::to_string(s + 1) + ",";
        return out;
    };

    for (auto& [gid, g] : glyphs) {
        const char32_t cp = static_cast<char32_t>(gid);
        if (!d.kanjis.count(cp)) continue;
        for (size_t i = 0; i < g.parts.size(); ++i) {
            const VgPart& part = g.parts[i];
            std::vector<std::string> types;
            std::vector<std::string> paths = partPaths(g, part, types);
            auto cps = toCodePoints(part.element);
            if (cps.size() == 1 && isIdeograph(cps[0])) {
                if (cps[0] == cp) continue;
                resolved[{cp, i}] = cps[0];
                auto have = glyphs.find(cps[0]);
                if ((have == glyphs.end() || have->second.paths.empty()) && !groupStrokes.count(cps[0]))
                    if (auto s = normalise(paths, types)) groupStrokes[cps[0]] = s->paths;
                continue;
            }
            auto shape = normalise(paths, types);
            if (!shape) continue;
            if (part.element.empty() && part.strokes.size() == 1) {
                // One stroke: the stroke radical of its kind where there is one, else one row per kind.
                std::string type = types.empty() ? std::string() : types[0];
                auto tcp = toCodePoints(type);
                static const std::map<char32_t, char32_t> kRadical = {
                    {U'㇐', U'一'}, {U'㇑', U'丨'}, {U'㇒', U'丿'}, {U'㇔', U'丶'}, {U'㇚', U'亅'}, {U'㇠', U'乙'}};
                if (auto r = tcp.empty() ? kRadical.end() : kRadical.find(tcp[0]); r != kRadical.end()) {
                    if (!d.kanjis.count(r->second)) {
                        KanjiRow row;
                        row.cp = r->second;
                        row.radical = 1;
                        if (auto e = kanjidic.find(r->second); e != kanjidic.end()) {
                            row.on = e->second.on;
                            row.kun = e->second.kun;
                            row.en = e->second.en;
                        }
                        d.kanjis[row.cp] = row;
                    }
                    auto have = glyphs.find(r->second);
                    if ((have == glyphs.end() || have->second.paths.empty()) && !groupStrokes.count(r->second))
                        groupStrokes[r->second] = shape->paths;
                    resolved[{cp, i}] = r->second;
                    continue;
                }
                auto [it, fresh] = byElement.emplace("stroke " + type, synthetic.size());
                if (fresh) synthetic.push_back({"s:" + type, "", "stroke " + type, {}, 0});
                synthetic[it->second].members.push_back({cp, strokeList(part), std::move(*shape)});
                pendingSynthetic[{cp, i}] = it->second;
            } else if (part.element.empty()) {
                // Drawn as an existing row's glyph: that row.
                std::int64_t match = 0;
                if (auto b = rowShapes.find(shape->lines.size()); b != rowShapes.end())
                    for (auto& [rid, rs] : b->second)
                        if (rid != static_cast<std::int64_t>(cp) && sameShape(*shape, rs)) {
                            match = rid;
                            break;
                        }
                if (match) {
                    resolved[{cp, i}] = match;
                    continue;
                }
                // Drawn as another unnamed component: the same row.
                size_t found = synthetic.size();
                for (size_t k = 0; k < synthetic.size(); ++k)
                    if (synthetic[k].key.empty() &&
                        samePicture(*shape, synthetic[k].members.front().shape, sorimo::StrokeStrictness::lenient)) {
                        found = k;
                        break;
                    }
                if (found == synthetic.size()) synthetic.push_back({"", "", "", {}, 0});
                synthetic[found].members.push_back({cp, strokeList(part), std::move(*shape)});
                pendingSynthetic[{cp, i}] = found;
            } else {
                auto [it, fresh] = byElement.emplace(part.element, synthetic.size());
                if (fresh) synthetic.push_back({"e:" + part.element, part.element, "", {}, 0});
                synthetic[it->second].members.push_back({cp, strokeList(part), std::move(*shape)});
                pendingSynthetic[{cp, i}] = it->second;
            }
        }
    }

    // The row's strokes and key come from its first study kanji (the study
    // set does not change with the words built), else its first kanji; its
    // name lists the kanji a learner meets first.
    auto rank = [&](char32_t c) {
        const KanjiRow& r = d.kanjis.at(c);
        return std::make_tuple(!r.study, r.jlpt > 0 ? 6 - r.jlpt : 9, c);
    };
    for (Synthetic& s : synthetic) {
        std::stable_sort(s.members.begin(), s.members.end(),
                         [&](const Member& a, const Member& b) { return rank(a.parent) < rank(b.parent); });
        if (s.key.empty()) s.key = "u:" + utf8(s.members.front().parent) + ":" + s.members.front().strokes;
    }

    // Ids: from the component's key, the same in every build of the same data.
    std::set<std::int64_t> used;
    for (auto& [cp, row] : d.kanjis) used.insert(cp);
    std::vector<size_t> order(synthetic.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return synthetic[a].key < synthetic[b].key; });
    for (size_t k : order) {
        Synthetic& s = synthetic[k];
        s.id = componentId(s.key, used);
        used.insert(s.id);
        KanjiRow row;
        row.cp = static_cast<char32_t>(s.id);
        row.radical = 1;
        std::vector<std::string> parents;
        for (const Member& m : s.members)
            if (parents.size() < 3 && std::find(parents.begin(), parents.end(), utf8(m.parent)) == parents.end())
                parents.push_back(utf8(m.parent));
        if (!s.name.empty()) {
            row.en = {s.name};
        } else if (!s.element.empty()) {
            // A kana or stroke shape: its name; a kanji variant: the kanji's meaning.
            auto orig = originals.find(s.element);
            auto ocp = orig == originals.end() ? std::vector<char32_t>{} : toCodePoints(orig->second);
            if (ocp.size() == 1)
                if (auto e = kanjidic.find(ocp[0]); e != kanjidic.end()) row.en = e->second.en;
            if (row.en.empty()) row.en = {s.element + " shape"};
        } else {
            row.en = {"part of " + join(parents, " ")};
        }
        d.kanjis[row.cp] = row;
        d.strokes[s.id] = s.members.front().shape.paths;
    }
    for (auto& [id, paths] : groupStrokes) d.strokes.emplace(id, paths);

    // Composition rows: each kanji's parts in the order of the stroke data, once each.
    for (auto& [gid, g] : glyphs) {
        const char32_t cp = static_cast<char32_t>(gid);
        if (!d.kanjis.count(cp)) continue;
        std::set<std::int64_t> seen;
        int covered = 0;
        for (size_t i = 0; i < g.parts.size(); ++i) {
            std::int64_t id = 0;
            if (auto r = resolved.find({cp, i}); r != resolved.end()) id = r->second;
            else if (auto p = pendingSynthetic.find({cp, i}); p != pendingSynthetic.end()) id = synthetic[p->second].id;
            if (!id || id == static_cast<std::int64_t>(cp)) continue;
            covered += static_cast<int>(g.parts[i].strokes.size());
            if (seen.insert(id).second) d.composition.emplace_back(cp, id);
        }
        d.coveredStrokes[cp] = covered;
    }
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
