/*
 * Reads source files, plain or gzipped, converts EUC-JP text to UTF-8, and supplies the kana,
 * kanji, hashing and list helpers that the builder's other code rests on. The readers turn a
 * failure into a SourceError naming the path, so callers need not check for partial data.
 * Character tests and conversions work on code points: a string is decoded with toCodePoints,
 * changed, and encoded again with fromCodePoints.
 */
#include "tools/dictgen/Common.h"

#include <iconv.h>
#include <zlib.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "storage/Utf8.h"

namespace dictgen {

std::string readFile(const fs::path& path, const char* package) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError("cannot read " + path.string() + " (from the " + package + " package)");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string readGzip(const fs::path& path, const char* package) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw SourceError("cannot read " + path.string() + " (from the " + package + " package)");
    std::string out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    // gzread returns 0 both at the proper end and when the file stops in the middle of its stream,
    // so the error state is checked as well as `n`.
    int err = 0;
    const char* msg = gzerror(f, &err);
    bool failed = n < 0 || (err != Z_OK && err != Z_STREAM_END);
    // The message belongs to the gzFile, so it is copied before gzclose frees it.
    std::string detail = msg ? msg : "";
    gzclose(f);
    if (failed) throw SourceError("cannot decompress " + path.string() + " (from the " + package + " package): " + detail);
    return out;
}

std::string eucJpToUtf8(const std::string& bytes, const fs::path& path) {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw SourceError("no EUC-JP converter for " + path.string());
    std::string out;
    // A first guess at the size: a two-byte character usually becomes three bytes, so 4 bytes in
    // give 6 out, within a buffer of 24. The loop enlarges it if needed.
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        // Each failed call either enlarges the buffer or drops one input byte, so the loop ends
        // even on a character cut off at the end of the data.
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // resize may move the storage, so the write position is kept as an offset and
                // rebuilt afterwards.
                size_t used = static_cast<size_t>(o - out.data());
                out.resize(out.size() * 2);
                o = out.data() + used;
                outLeft = out.size() - used;
            } else {
                // An unconvertible byte: skip it, keeping the rest of the line.
                ++in;
                --inLeft;
            }
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    iconv_close(cd);
    return out;
}

// The core's own UTF-8 code (storage/Utf8.cpp is compiled into the builder).
std::vector<char32_t> toCodePoints(std::string_view s) { return sorimo::utf8CodePoints(s); }

std::string utf8(char32_t c) { return sorimo::utf8FromCodePoint(c); }

std::string fromCodePoints(const std::vector<char32_t>& cps) {
    std::string s;
    for (char32_t c : cps) s += utf8(c);
    return s;
}

bool isKana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC; }

// Beyond isKana it accepts the middle dot and the iteration marks ゝ, ゞ, ヽ and ヾ. Empty text is not
// kana.
bool isKanaText(std::string_view s) {
    if (s.empty()) return false;
    for (char32_t c : toCodePoints(s))
        if (!isKana(c) && c != 0x30FB && c != 0x309D && c != 0x309E && c != 0x30FD && c != 0x30FE) return false;
    return true;
}

// U+3005 is the repetition mark 々; code that wants real ideographs only, such as isIdeograph, has
// to exclude it again.
bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2A6DF) ||
           c == 0x3005;
}

std::string katakanaToHiragana(std::string_view s) {
    std::vector<char32_t> cps = toCodePoints(s);
    for (char32_t& c : cps)
        if (c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
    return fromCodePoints(cps);
}

char32_t plainKana(char32_t c) {
    // Katakana is moved to hiragana first, so one table serves both: ガ (U+30AC) becomes が
    // (U+304C), then か (U+304B).
    const char32_t h = c >= 0x30A1 && c <= 0x30F6 ? c - 0x60 : c;
    static const std::map<char32_t, char32_t> base = [] {
        std::map<char32_t, char32_t> m;
        const char32_t voiced[] = {0x304C, 0x304E, 0x3050, 0x3052, 0x3054, 0x3056, 0x3058, 0x305A, 0x305C, 0x305E,
                                   0x3060, 0x3062, 0x3065, 0x3067, 0x3069, 0x3070, 0x3073, 0x3076, 0x3079, 0x307C};
        // Each voiced kana comes right after its plain one, and the semi-voiced ones below come
        // two after.
        for (char32_t v : voiced) m[v] = v - 1;
        for (char32_t s : {0x3071, 0x3074, 0x3077, 0x307A, 0x307D}) m[s] = s - 2;  // semi-voiced
        for (char32_t s : {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E})
            m[s] = s + 1;  // small
        m[0x3094] = 0x3046;  // ゔ -> う
        return m;
    }();
    auto it = base.find(h);
    return it == base.end() ? h : it->second;
}

// The bytes are taken as unsigned so that those above 0x7F give the same result everywhere, and
// the product wraps at 64 bits. componentId derives row ids from this value, so changing either
// constant changes those ids.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Strips ASCII blanks only; text made of nothing else gives "".
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Keeps empty cells and returns at least one: "a,," gives "a", "" and "". `sep` must not be empty,
// or `start` would never advance.
std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + sep.size();
    }
}

std::string join(const std::vector<std::string>& v, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += sep;
        out += v[i];
    }
    return out;
}

// substr cuts the length to what `s` has, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Underscores inside an item become spaces before trimming, and items left empty are dropped:
// "a_b", " " and "c " give "a b_c".
std::string listCell(const std::vector<std::string>& items) {
    std::vector<std::string> clean;
    for (std::string item : items) {
        for (char& c : item)
            if (c == '_') c = ' ';
        item = trim(item);
        if (!item.empty()) clean.push_back(item);
    }
    return join(clean, "_");
}

}  // namespace dictgen
