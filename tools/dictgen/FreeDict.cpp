/*
 * Reads a FreeDict Japanese dictionary in dictd form, an index of offsets and lengths beside a
 * gzipped text, into a list of entries. readFreeDict decodes the index with b64, cuts each article
 * out of the text, and gives its first line to parseHeadline for the written forms. The remaining
 * lines are sorted in a fixed order: sense number, usage note, information line, and what is left
 * goes through cleanGlossLine to become glosses. Each sense is collected in local variables and
 * stored when the next number or the end of the article comes.
 */
#include <cctype>
#include <algorithm>

#include "tools/dictgen/Words.h"

namespace dictgen {

namespace {

// dictd's base64 numbers.
std::uint64_t b64(std::string_view s) {
    // Most significant digit first: "BA" is 1 * 64 + 0 = 64. A character outside the alphabet
    // counts as 0, and an empty string gives 0.
    std::uint64_t v = 0;
    for (char c : s) {
        int d = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : 0;
        v = v * 64 + static_cast<std::uint64_t>(d);
    }
    return v;
}

// The note texts of the dictionary's usage notes; a gloss may follow them directly.
const std::vector<std::string>& noteTexts() {
    // Built and sorted once. readFreeDict stops at the first text that the note starts with, so
    // where one text begins another, as with the two "rude or X-rated term" texts, the longer must
    // come first.
    static const std::vector<std::string> notes = [] {
        std::vector<std::string> n = {
            "word usually written using kana alone", "word usually written using kanji alone", "abbreviation",
            "archaism", "children's language", "colloquialism", "derogatory", "familiar language",
            "female term or language", "honorific or respectful (sonkeigo) language", "humble (kenjougo) language",
            "idiomatic expression", "jocular, humorous term", "male term or language", "manga slang", "obscure term",
            "obsolete term", "onomatopoeic or mimetic word", "poetical term", "polite (teineigo) language", "proverb",
            "sensitive", "slang", "vulgar expression or word", "rare", "yojijukugo", "quotation", "Internet slang",
            "rude or X-rated term (not displayed in educational software)", "rude or X-rated term"};
        // Longest first, so that "slang" never cuts "manga slang" short.
        std::sort(n.begin(), n.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
        return n;
    }();
    return notes;
}

// Index of the parenthesis that closes the one at `open`, or npos if it is never closed: "(a(b))"
// from 0 gives 5. s[open] must be '(', or the depth count starts wrong.
size_t balancedEnd(std::string_view s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

// The bytes of Japanese characters in UTF-8 lie outside both ranges, so purely Japanese text gives
// false.
bool hasAsciiLetter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Forms are separated by commas. Each may have "[tag]" and "(...)" groups before its text and a
// "/.../" span after it, which is dropped.
std::vector<FdForm> parseHeadline(std::string_view h) {
    std::vector<FdForm> forms;
    size_t i = 0;
    while (i < h.size()) {
        while (i < h.size() && (h[i] == ' ' || h[i] == ',')) ++i;
        if (i >= h.size()) break;
        FdForm form;
        while (i < h.size()) {
            while (i < h.size() && h[i] == ' ') ++i;
            if (i < h.size() && h[i] == '[') {
                size_t e = h.find(']', i);
                // An unclosed bracket ends the group loop and is read as part of the form's text.
                if (e == std::string_view::npos) break;
                form.tags.emplace_back(h.substr(i + 1, e - i - 1));
                i = e + 1;
            } else if (i < h.size() && h[i] == '(') {
                size_t e = balancedEnd(h, i);
                if (e == std::string_view::npos) break;
                // A group with a Latin letter is a note in English, such as the "irregular" ones
                // that spellingIssue looks for. Any other is a spelling this reading is limited
                // to, which readingAllowed compares as a whole string.
                std::string inner(h.substr(i + 1, e - i - 1));
                (hasAsciiLetter(inner) ? form.annotations : form.restrictedTo).push_back(inner);
                i = e + 1;
            } else {
                break;
            }
        }
        // A space alone does not end the text, only a comma or a space followed by a slash.
        size_t end = i;
        while (end < h.size() && h[end] != ',' && !(h[end] == ' ' && end + 1 < h.size() && h[end + 1] == '/')) ++end;
        form.text = trim(h.substr(i, end - i));
        i = end;
        if (i + 1 < h.size() && h[i] == ' ' && h[i + 1] == '/') {
            // Start after the opening slash, at i + 1, to find the closing one. Without it the
            // rest of the headline is skipped.
            size_t close = h.find('/', i + 2);
            i = close == std::string_view::npos ? h.size() : close + 1;
        }
        if (!form.text.empty()) {
            // choose in EntryChoice.cpp divides the forms into readings and spellings by this
            // flag.
            form.kana = isKanaText(form.text);
            forms.push_back(std::move(form));
        }
    }
    return forms;
}

// True for a line that is wholly one group. "(a) b (c)" begins and ends with parentheses, but its
// first group closes at index 2, so it is gloss text.
bool isInfoLine(std::string_view t) {
    if (t.empty()) return true;
    if (t.front() == '{' && t.back() == '}') return true;
    if (t.front() == '(' && balancedEnd(t, 0) == t.size() - 1) return true;
    return false;
}

}  // namespace

// One tagged form is enough, whether kana or kanji.
bool FdEntry::hasPriority() const {
    for (const FdForm& f : forms)
        for (const std::string& t : f.tags)
            if (isPriorityTag(t)) return true;
    return false;
}

namespace {
// A German piece that continues the gloss before it: a relative pronoun, and
// the verb last (lower case, not an infinitive's "-en": "die etw. zieht").
bool relativeClause(std::string_view piece) {
    static const std::set<std::string> pronouns{"der", "die", "das", "dem", "den", "deren", "dessen",
                                                 "welcher", "welche", "welches", "welchem", "welchen"};
    auto words = split(trim(piece), " ");
    if (words.size() < 2 || !pronouns.count(words.front())) return false;
    std::string last = words.back();
    while (!last.empty() && (last.back() == ')' || last.back() == '.')) last.pop_back();
    // A capital marks a noun, so "der Hund" stays a gloss of its own.
    if (last.empty() || !(last[0] >= 'a' && last[0] <= 'z')) return false;
    return !(last.size() > 2 && last.compare(last.size() - 2, 2, "en") == 0);
}
}  // namespace

// Works in two passes: markers are stripped from the line into t, then t is cut at each ", "
// outside parentheses. The glosses keep their order, without empty ones or repeats. `german` keeps
// relative clauses attached to the gloss before them.
std::vector<std::string> cleanGlossLine(std::string_view line, bool german) {
    // Drop sense numbers "(1)", gender markers "(m)", "(f)", "(n)", "(m,f)" and
    // cross-references "{...}".
    std::string t;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '[') {  // labels in English ("[music term]")
            size_t e = line.find(']', i);
            if (e != std::string_view::npos) {
                i = e + 1;
                while (i < line.size() && line[i] == ' ') ++i;
                continue;
            }
        }
        if (line[i] == '{') {
            size_t e = line.find('}', i);
            if (e != std::string_view::npos) {
                i = e + 1;
                continue;
            }
        }
        if (line[i] == '(') {
            size_t e = line.find(')', i);
            if (e != std::string_view::npos) {
                std::string_view inner = line.substr(i + 1, e - i - 1);
                // Other parentheses, such as an explanation within a gloss, fail both tests and
                // are copied with the text.
                bool number = !inner.empty() && std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; });
                bool gender = !inner.empty() && std::all_of(inner.begin(), inner.end(), [](char c) {
                    return c == 'm' || c == 'f' || c == 'n' || c == ',' || c == ' ';
                });
                if (number || gender) {
                    // A word glued to a gender marker is the loanword's source ("bier(n) Bier").
                    if (gender && !t.empty() && std::isalpha(static_cast<unsigned char>(t.back()))) {
                        // For "bier(n) Bier", t is "bier" and is emptied, leaving "Bier"; earlier
                        // glosses up to the last space or comma survive. In "Bier (n)" the space
                        // before the marker protects the word.
                        size_t start = t.find_last_of(" ,");
                        t.resize(start == std::string::npos ? 0 : start + 1);
                    }
                    i = e + 1;
                    while (i < line.size() && line[i] == ' ') ++i;
                    continue;
                }
            }
        }
        t += line[i++];
    }
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (size_t k = 0; k < t.size(); ++k) {
        char c = t[k];
        if (c == '(') ++depth;
        // A stray closing parenthesis is ignored; a negative depth would stop the splitting at
        // commas.
        if (c == ')' && depth > 0) --depth;
        // "a (b, c), d" gives "a (b, c)" and "d". A comma with no space after it, as in "1,000",
        // does not split.
        if (depth == 0 && c == ',' && k + 1 < t.size() && t[k + 1] == ' ') {
            if (german && !cur.empty()) {
                // Only the piece up to the next comma is tested, since the verb has to be its last
                // word.
                size_t next = t.find(", ", k + 2);
                if (relativeClause(std::string_view(t).substr(k + 2, next == std::string::npos ? std::string::npos
                                                                                                  : next - k - 2))) {
                    // Keep the comma; the space after it is added on the next turn of the loop.
                    cur += c;
                    continue;
                }
            }
            out.push_back(trim(cur));
            cur.clear();
            ++k;
            continue;
        }
        cur += c;
    }
    out.push_back(trim(cur));
    std::vector<std::string> clean;
    for (auto& g : out) {
        while (!g.empty() && (g.back() == ',' || g.back() == ';')) g.pop_back();
        g = trim(g);
        // A note alone, "(ビール is sometimes written as 麦酒)", is no gloss.
        if (!g.empty() && g.front() == '(' && balancedEnd(g, 0) == g.size() - 1) continue;
        if (!g.empty() && std::find(clean.begin(), clean.end(), g) == clean.end()) clean.push_back(g);
    }
    return clean;
}

std::vector<FdEntry> readFreeDict(const fs::path& dir, const std::string& lang, const char* package) {
    fs::path indexPath = dir / ("freedict-jpn-" + lang + ".index");
    fs::path dictPath = dir / ("freedict-jpn-" + lang + ".dict.dz");
    std::string index = readFile(indexPath, package);
    std::string dict = readGzip(dictPath, package);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const std::string& line : split(index, "\n")) {
        auto f = split(line, "\t");
        // Names beginning with "00" are dictd's records about the dictionary itself, not words.
        if (f.size() < 3 || startsWith(f[0], "00")) continue;
        ranges.emplace_back(b64(f[1]), b64(f[2]));
    }
    // Several index words may point to the same article. unique removes only neighbours, so the
    // ranges must be sorted first; entries therefore come out in offset order.
    std::sort(ranges.begin(), ranges.end());
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    // Compared with the texts from noteTexts, so the spelling must be the same in both lists.
    static const std::set<std::string> marginalNotes{
        "archaism", "derogatory", "manga slang", "obscure term", "obsolete term", "slang", "vulgar expression or word",
        "rare", "Internet slang", "rude or X-rated term (not displayed in educational software)", "rude or X-rated term"};
    std::vector<FdEntry> entries;
    entries.reserve(ranges.size());
    for (auto [off, len] : ranges) {
        // A range reaching past the end of the text is skipped, as the view below would read
        // outside the buffer.
        if (off + len > dict.size()) continue;
        std::string_view text(dict.data() + off, len);
        auto lines = split(text, "\n");
        if (lines.empty()) continue;
        FdEntry e;
        e.forms = parseHeadline(lines[0]);
        if (e.forms.empty()) continue;
        std::vector<std::string> current;
        size_t senseIndex = 0;
        bool numbered = false;
        bool marginal = false;
        for (size_t k = 1; k < lines.size(); ++k) {
            std::string t = trim(lines[k]);
            if (t.empty()) continue;
            // "2. ..." starts a sense.
            size_t d = 0;
            while (d < t.size() && t[d] >= '0' && t[d] <= '9') ++d;
            // The full stop must end the line or be followed by a space, so "2.5 litres" is not
            // taken for sense 2.
            if (d > 0 && d < t.size() && t[d] == '.' && (d + 1 == t.size() || t[d + 1] == ' ')) {
                // The first number closes nothing unless glosses came before it. Later numbers
                // store the sense even when it is empty, so the following ones keep their place.
                // senses and marginal are pushed together and share their indexes.
                if (numbered || !current.empty()) {
                    e.senses.push_back(current);
                    e.marginal.push_back(marginal);
                    current.clear();
                    marginal = false;
                    ++senseIndex;
                }
                numbered = true;
                t = trim(t.substr(d + 1));
                if (t.empty()) continue;
            }
            if (startsWith(t, "Note: ")) {
                std::string rest = t.substr(6);
                // "Note: slang Kumpel" sets marginal and leaves "Kumpel", which goes on to be read
                // as a gloss.
                for (const std::string& n : noteTexts()) {
                    if (startsWith(rest, n)) {
                        if (n == "word usually written using kana alone" && senseIndex == 0) e.usuallyKana = true;
                        if (marginalNotes.count(n)) marginal = true;
                        rest = rest.substr(n.size());
                        break;
                    }
                }
                t = trim(rest);
                if (t.empty()) continue;
            }
            if (isInfoLine(t)) {
                // Only lines before the second sense are kept as posLines; later ones are dropped.
                if (senseIndex == 0) e.posLines.push_back(t);
                continue;
            }
            for (auto& g : cleanGlossLine(t, lang == "deu"))
                if (std::find(current.begin(), current.end(), g) == current.end()) current.push_back(g);
        }
        // No number follows the last sense, so it is stored here, and only if it has glosses.
        if (!current.empty()) {
            e.senses.push_back(current);
            e.marginal.push_back(marginal);
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty()) throw SourceError("no entries in " + dictPath.string() + " (from the " + package + " package)");
    return entries;
}

}  // namespace dictgen
