/*
 * Turns the EDICT dictionary text, converted from EUC-JP to UTF-8, into tables keyed by the pair
 * of spelling and reading. readEdict cuts the text into lines and each line into slash-separated
 * fields; takeTagGroup peels bracketed groups off the front of a field, and withoutSourceLanguage
 * cleans what is left into a gloss. Fields gather in one running sense until a part of speech or a
 * sense number opens the next. Lines sharing a key are settled as they arrive; the reading table
 * and the final homograph counts follow after the last line.
 */
#include <cctype>
#include <algorithm>

#include "tools/dictgen/Words.h"

namespace dictgen {

namespace {

// A group counts as tags only if its pieces are all in this set or in miscTags; a code absent from
// both leaves its whole group in the gloss.
const std::set<std::string>& posCodes() {
    static const std::set<std::string> codes = {
        "adj-f", "adj-i", "adj-ix", "adj-kari", "adj-ku", "adj-na", "adj-nari", "adj-no", "adj-pn", "adj-shiku",
        "adj-t", "adv", "adv-to", "aux", "aux-adj", "aux-v", "conj", "cop", "cop-da", "ctr", "exp", "int", "n",
        "n-adv", "n-pr", "n-pref", "n-suf", "n-t", "num", "pn", "pref", "prt", "suf", "unc", "v-unspec", "v1", "v1-s",
        "v2a-s", "v2b-k", "v2b-s", "v2d-k", "v2d-s", "v2g-k", "v2g-s", "v2h-k", "v2h-s", "v2k-k", "v2k-s", "v2m-k",
        "v2m-s", "v2n-s", "v2r-k", "v2r-s", "v2s-s", "v2t-k", "v2t-s", "v2w-s", "v2y-k", "v2y-s", "v2z-s", "v4b",
        "v4g", "v4h", "v4k", "v4m", "v4n", "v4r", "v4s", "v4t", "v5aru", "v5b", "v5g", "v5k", "v5k-s", "v5m", "v5n",
        "v5r", "v5r-i", "v5s", "v5t", "v5u", "v5u-s", "v5uru", "vi", "vk", "vn", "vr", "vs", "vs-c", "vs-i", "vs-s",
        "vt", "vz"};
    return codes;
}

// A group made of these alone fills misc but opens no new sense, because readEdict starts one only
// on a part of speech or a number.
const std::set<std::string>& miscTags() {
    static const std::set<std::string> tags = {
        "abbr", "arch", "chn", "col", "derog", "fam", "fem", "hist", "hon", "hum", "id", "joc", "m-sl", "male",
        "obs", "obsc", "on-mim", "poet", "pol", "proverb", "quote", "rare", "sens", "sl", "uk", "vulg", "X", "yoji",
        "ateji", "iK", "ik", "oK", "ok", "io", "gikun", "rK", "sK", "sk", "P", "MA", "Buddh", "comp", "food", "geom",
        "ling", "math", "mil", "physics", "Shinto", "sports", "sumo", "biol", "bot", "zool", "med", "anat", "chem",
        "archit", "astron", "baseb", "bus", "econ", "engr", "finc", "geol", "law", "mahj", "music", "shogi", "stockm",
        "ksb", "ktb", "kyb", "osb", "rkb", "thb", "tsb", "tsug", "kyu", "net-sl", "euph", "dated", "form", "hanaf",
        "cards", "film", "gramm", "print", "tv", "elec", "ent", "fish", "golf", "mech", "min", "noh", "phil",
        "photo", "psych", "rail", "stat", "telec", "tradem", "vidg", "agric", "aviat", "boxing", "christn", "cloth",
        "embryo", "figskt", "gardn", "genet", "go", "kabuki", "logic", "manga", "mining", "motor", "mymol",
        "paleo", "pathol", "pharm", "politics", "psy", "ski", "surg", "biochem", "cryst", "ecol", "electr",
        "internet", "jpmyth", "psyanal", "dent", "engr", "geogr", "horse", "prowres", "tv"};
    return tags;
}

// Reads the leading "(a,b)" groups of a field that are tags or sense numbers.
// Returns false when the group is ordinary gloss text.
bool takeTagGroup(std::string_view& field, std::vector<std::string>& pos, std::vector<std::string>& misc,
                  bool& newSense) {
    // Work on a copy, so that a false return leaves the caller's field as it was, leading spaces
    // included.
    std::string_view f = field;
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    if (f.empty()) return false;
    char open = f.front();
    if (open != '(' && open != '{') return false;
    char close = open == '(' ? ')' : '}';
    size_t end = f.find(close);
    if (end == std::string_view::npos) return false;
    std::string inner(f.substr(1, end - 1));
    if (open == '{') {  // field tag, e.g. {comp}
        field = f.substr(end + 1);
        return true;
    }
    // all_of is true for an empty range, so "()" has to be excluded here or it would count as a
    // sense number.
    if (!inner.empty() && std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        newSense = true;
        field = f.substr(end + 1);
        return true;
    }
    std::vector<std::string> pieces = split(inner, ",");
    bool allPos = true, allTags = true;
    for (const auto& p : pieces) {
        if (!posCodes().count(p)) allPos = false;
        if (!miscTags().count(p) && !posCodes().count(p)) allTags = false;
    }
    // One unknown piece rejects the whole group: "(n,foo)" stays gloss text. Nothing has been
    // pushed yet, so pos and misc are unchanged.
    if (!allTags || pieces.empty()) return false;
    // A mixed group is divided piece by piece: "(n,uk)" puts n in pos and uk in misc.
    for (const auto& p : pieces) (allPos || posCodes().count(p) ? pos : misc).push_back(p);
    field = f.substr(end + 1);
    return true;
}

}  // namespace

namespace {
// A gloss without its source-language note: "button (por:)", "(ger: Arbeit) part-time job",
// "jeans (wasei: jeans pants)".
std::string withoutSourceLanguage(std::string_view g) {
    std::string out;
    size_t i = 0;
    while (i < g.size()) {
        // The size test comes first so that g[i + 4] exists, and the casts keep UTF-8 bytes from
        // reaching islower as negative values.
        const bool language = g[i] == '(' && i + 4 < g.size() && std::islower(static_cast<unsigned char>(g[i + 1])) &&
                              std::islower(static_cast<unsigned char>(g[i + 2])) &&
                              std::islower(static_cast<unsigned char>(g[i + 3])) && g[i + 4] == ':';
        if (language || g.substr(i, 7) == "(wasei:") {
            // To its own closing parenthesis: "(wasei: doctor heli(copter))".
            size_t close = i + 1;
            int depth = 1;
            for (; close < g.size() && depth > 0; ++close) depth += g[close] == '(' ? 1 : g[close] == ')' ? -1 : 0;
            // close is now one past the matching parenthesis. If there is none, the text is kept
            // and copied on character by character.
            if (depth == 0) {
                i = close;
                continue;
            }
        }
        out += g[i++];
    }
    return out;
}
}  // namespace

Edict readEdict(const fs::path& path) {
    std::string text = eucJpToUtf8(readFile(path, "edict"), path);
    Edict out;
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line(text.data() + start, nl - start);
        start = nl + 1;
        if (first) {  // the header line
            first = false;
            continue;
        }
        size_t slash = line.find(" /");
        if (slash == std::string_view::npos) continue;
        std::string head(line.substr(0, slash));
        EdictLine e;
        size_t br = head.find(" [");
        // "AB [cd]" gives br = 2 and close = 6, so the reading is 6 - 2 - 2 = 2 characters, "cd".
        // A head without brackets is both spelling and reading.
        if (br != std::string::npos) {
            e.spelling = head.substr(0, br);
            size_t close = head.find(']', br);
            e.reading = head.substr(br + 2, close == std::string::npos ? std::string::npos : close - br - 2);
        } else {
            e.spelling = head;
            e.reading = head;
        }
        std::vector<std::string> fields = split(line.substr(slash + 2), "/");
        EdictSense sense;
        bool firstField = true;
        for (std::string& raw : fields) {
            std::string_view f = raw;
            if (trim(f).empty()) continue;
            if (trim(f) == "(P)") {
                e.priority = true;
                continue;
            }
            if (startsWith(trim(f), "EntL")) continue;
            std::vector<std::string> pos, misc;
            bool newSense = false;
            // "(n) (1) (uk) button" leaves pos = {n}, newSense = true, misc = {uk} and f = "
            // button".
            while (takeTagGroup(f, pos, misc, newSense)) {
            }
            // Tags of the first field that describe the written form itself (iK, ateji ...).
            if (firstField) {
                // spellingIssue in EntryChoice.cpp reads formTags to grade a headword; other tags,
                // such as uk, stay with the sense.
                static const std::set<std::string> formTagSet = {"iK", "ik", "oK", "ok", "ateji", "io",
                                                                 "gikun", "rK", "sK", "sk"};
                std::vector<std::string> rest;
                for (auto& m : misc) (formTagSet.count(m) ? e.formTags : rest).push_back(m);
                misc = rest;
            }
            firstField = false;
            // A field with neither adds its gloss to the running sense: "(n) (1) a/b/(2) c" gives
            // {a, b} and {c}. The second sense has an empty pos, since nothing is carried over.
            if (!pos.empty() || newSense) {
                if (!sense.glosses.empty() || !sense.pos.empty()) e.senses.push_back(sense);
                sense = {};
                sense.pos = pos;
            }
            sense.misc.insert(sense.misc.end(), misc.begin(), misc.end());
            std::string g = trim(withoutSourceLanguage(f));
            if (!g.empty()) sense.glosses.push_back(g);
        }
        if (!sense.glosses.empty() || !sense.pos.empty()) e.senses.push_back(sense);
        // Built before e is moved from below.
        auto key = std::make_pair(e.spelling, e.reading);
        // Homographs share a (spelling, reading): the common one (P) speaks
        // for them, else the first in the file.
        if (auto it = out.byPair.find(key); it == out.byPair.end()) {
            out.byPair.emplace(key, std::move(e));
        } else {
            // Counted before the swap, so whichever line ends up in byPair carries the new total.
            e.homographs = it->second.homographs + 1;
            auto& others = out.otherHomographs[key];
            if (e.priority && !it->second.priority) std::swap(it->second, e);
            else it->second.homographs = e.homographs;
            others.push_back(std::move(e));
        }
    }
    if (out.byPair.empty()) throw SourceError("no entries in " + path.string() + " (from the edict package)");
    for (const auto& [key, line] : out.byPair) out.byReading.emplace(key.second, key.first);
    // Lines set aside earlier still hold the count of that moment; give them the final one.
    for (auto& [key, others] : out.otherHomographs)
        for (EdictLine& line : others) line.homographs = out.byPair.at(key).homographs;
    return out;
}

}  // namespace dictgen
