/*
 * Converts item groups between three forms: the Classifier value, its text id and an SQL
 * condition. parse reads the texts that id writes for ordinary non-negative bounds, and rejects a
 * malformed number or an unknown name with nullopt. classifierClause builds its condition from
 * parsed integers and fixed column names, so no input text reaches the SQL. The meaning of the
 * upper bound depends on the kind, and id and parse carry it unchanged; only the clause applies
 * the difference.
 */
#include "engine/Classifier.h"

#include <charconv>
#include <vector>

namespace sorimo {

std::string_view text(Classification c) {
    switch (c) {
    case Classification::jlpt: return "jlpt";
    case Classification::rtk: return "rtk";
    case Classification::rtk6: return "rtk6";
    }
    // Reached only by a value outside the enum, such as one cast from an unknown integer.
    return "jlpt";
}

std::optional<Classification> classificationFromText(std::string_view t) {
    if (t == "jlpt") return Classification::jlpt;
    if (t == "rtk") return Classification::rtk;
    if (t == "rtk6") return Classification::rtk6;
    return std::nullopt;
}

namespace {
std::string num(std::int64_t v) { return std::to_string(v); }
// to - 1 without overflow for any stored bound.
std::int64_t below(std::int64_t v) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) - 1u); }

// An optional sign followed by digits and nothing else, within 64 bits.
std::optional<std::int64_t> decimal(std::string_view s) {
    const char* b = s.data();
    const char* e = b + s.size();
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus.
    if (b != e && (*b == '+' || *b == '-')) {
        negative = *b == '-';
        ++b;
    }
    // Covers both the empty text and a sign standing alone.
    if (b == e) return std::nullopt;
    for (const char* p = b; p != e; ++p)
        if (*p < '0' || *p > '9') return std::nullopt;
    // Parse with the sign attached so that INT64_MIN fits.
    std::string digits = (negative ? "-" : "") + std::string(b, e);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The characters are already checked, so this catches numbers that do not fit in 64 bits.
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return v;
}

std::vector<std::string_view> splitDropEmpty(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // start may equal the size, after a trailing separator or for an empty text; that pass adds
    // nothing and steps past the end, which ends the loop.
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string_view::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
}  // namespace

std::string Classifier::id() const {
    std::int64_t t = to.value_or(0);
    switch (kind) {
    case Kind::jlpt: return "jlpt:" + num(from);
    case Kind::rtk: return "rtk:" + num(from) + "-" + num(t);
    case Kind::rtk6: return "rtk6:" + num(from) + "-" + num(t);
    case Kind::freq:
        return "freq:" + num(from) + "-" + num(t) + ":" + std::string(text(classification.value_or(Classification::jlpt)));
    }
    return {};
}

std::optional<Classifier> Classifier::parse(std::string_view s) {
    // This kind has a single number and no range, so it is read before the splitting below.
    if (s.starts_with("jlpt:")) {
        auto v = decimal(s.substr(5));
        if (!v) return std::nullopt;
        return Classifier{Kind::jlpt, *v, std::nullopt, std::nullopt};
    }
    if (s.starts_with("freq:")) {
        // Splitting at the dash first leaves the grouping attached to the second piece:
        // "freq:1-500:rtk" gives "1" and "500:rtk".
        auto pieces = splitDropEmpty(s.substr(5), '-');
        if (pieces.size() != 2) return std::nullopt;
        auto from = decimal(pieces[0]);
        if (!from) return std::nullopt;
        std::string_view second = pieces[1];
        size_t digits = 0;
        while (digits < second.size() && second[digits] >= '0' && second[digits] <= '9') ++digits;
        // The upper bound must start with a digit, so a sign is refused here although decimal
        // would accept one.
        if (digits == 0) return std::nullopt;
        // The slice holds digits only, so this fails only for a number too large for 64 bits.
        auto to = decimal(second.substr(0, digits));
        if (!to) return std::nullopt;
        size_t colon = second.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        auto cls = classificationFromText(second.substr(colon + 1));
        if (!cls) return std::nullopt;
        return Classifier{Kind::freq, *from, *to, *cls};
    }
    // What is left has the form name:from-to. "rtk:1-201" gives "rtk" and "1-201", and the name is
    // checked last.
    auto parts = splitDropEmpty(s, ':');
    if (parts.size() != 2) return std::nullopt;
    auto range = splitDropEmpty(parts[1], '-');
    if (range.size() != 2) return std::nullopt;
    auto from = decimal(range[0]);
    auto to = decimal(range[1]);
    if (!from || !to) return std::nullopt;
    if (parts[0] == "rtk") return Classifier{Kind::rtk, *from, *to, std::nullopt};
    if (parts[0] == "rtk6") return Classifier{Kind::rtk6, *from, *to, std::nullopt};
    return std::nullopt;
}

std::string classifierClause(const Classifier& c) {
    std::int64_t to = c.to.value_or(0);
    switch (c.kind) {
    case Classifier::Kind::jlpt: return "jlpt_level = " + num(c.from);
    // BETWEEN includes both ends while this bound is exclusive, hence the step down: from 1 and to
    // 201 select 1 to 200, and the next block can start at 201 without sharing an item.
    case Classifier::Kind::rtk: return "rtk_index BETWEEN " + num(c.from) + " AND " + num(below(to));
    case Classifier::Kind::rtk6: return "rtk6_index BETWEEN " + num(c.from) + " AND " + num(below(to));
    case Classifier::Kind::freq: {
        std::string grouping;
        // Items outside a grouping are marked in its column, by kOutsideBook for the two book
        // indexes and by 0 for the level.
        switch (c.classification.value_or(Classification::jlpt)) {
        case Classification::rtk: grouping = "rtk_index = " + num(kOutsideBook); break;
        case Classification::rtk6: grouping = "rtk6_index = " + num(kOutsideBook); break;
        case Classification::jlpt: grouping = "jlpt_level = 0"; break;
        }
        // The frequency bound is inclusive, so it is used as it is. The parts are joined by AND
        // alone and need no brackets after a preceding AND.
        return grouping + " AND freq BETWEEN " + num(c.from) + " AND " + num(to);
    }
    }
    // A false condition: a kind outside the enum selects nothing instead of everything.
    return "0";
}

}  // namespace sorimo
