/*
 * Splits a kana reading into morae and lays a stored pitch accent over them. pitchPattern first
 * turns the accent into phrases of a mora count and a downstep, then walks the phrases along the
 * morae to set each one high or low. The phrases must cover the reading exactly, or there is no
 * pattern. describePitch turns a finished pattern into words.
 */
#include "dictionary/Pitch.h"

#include <charconv>

#include "storage/Translate.h"

namespace sorimo {

namespace {

// The byte length of the UTF-8 sequence starting with `lead`.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    // Kana fall here: their lead byte 0xE3 shifted right by 4 is 0xE.
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or invalid lead counts as one byte, so morae still moves forward
    // on malformed text.
    return 1;
}

// っ and ッ are left out on purpose, as they are morae of their own.
bool joinsBefore(std::string_view kana) {
    static constexpr std::string_view small[] = {"ゃ", "ゅ", "ょ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゎ",
                                                 "ャ", "ュ", "ョ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ヮ"};
    for (std::string_view s : small)
        if (kana == s) return true;
    return false;
}

std::optional<int> number(std::string_view s) {
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first character it can't use and accepts a minus sign, so "1a" and
    // "-1" are refused here, as are empty text and overflow.
    if (ec != std::errc() || end != s.data() + s.size() || n < 0) return std::nullopt;
    return n;
}

}  // namespace

std::vector<std::string> morae(std::string_view reading) {
    std::vector<std::string> out;
    for (size_t i = 0; i < reading.size();) {
        // Cut to the bytes that are left, in case the text ends inside a sequence.
        const size_t n = std::min(sequenceLength(static_cast<unsigned char>(reading[i])), reading.size() - i);
        const std::string_view c = reading.substr(i, n);
        // きょう becomes きょ and う. A small kana at the very start has nothing to join and stands
        // alone.
        if (joinsBefore(c) && !out.empty()) out.back() += c;
        else out.emplace_back(c);
        i += n;
    }
    return out;
}

std::optional<PitchPattern> pitchPattern(std::string_view reading, std::string_view accent) {
    if (accent.empty()) return std::nullopt;
    const std::vector<std::string> all = morae(reading);
    // The phrases as (morae, downstep).
    std::vector<std::pair<int, int>> phrases;
    if (accent.find(':') == std::string_view::npos) {
        auto d = number(accent);
        if (!d) return std::nullopt;
        // A bare number is the downstep of one phrase that spans the whole reading.
        phrases.push_back({static_cast<int>(all.size()), *d});
    } else {
        size_t at = 0;
        // With <= a trailing comma still yields one empty part, which has no colon, so "4:0," is
        // refused.
        while (at <= accent.size()) {
            size_t comma = accent.find(',', at);
            if (comma == std::string_view::npos) comma = accent.size();
            const std::string_view part = accent.substr(at, comma - at);
            const size_t colon = part.find(':');
            if (colon == std::string_view::npos) return std::nullopt;
            auto m = number(part.substr(0, colon));
            auto d = number(part.substr(colon + 1));
            if (!m || !d) return std::nullopt;
            phrases.push_back({*m, *d});
            at = comma + 1;
        }
    }
    PitchPattern p;
    size_t next = 0;
    for (auto [n, d] : phrases) {
        // Checked before the loop below indexes the morae, so a phrase can't run past the reading.
        // An empty reading under a bare number has n = 0 and ends here too.
        if (n <= 0 || d > n || next + static_cast<size_t>(n) > all.size()) return std::nullopt;
        for (int i = 0; i < n; ++i) {
            PitchMora m;
            m.kana = all[next + static_cast<size_t>(i)];
            // Flat and late falls start low and rise on the second mora; a fall
            // after the first mora starts high. After the fall, low.
            if (d == 1) m.high = i == 0;
            else m.high = i > 0 && (d == 0 || i < d);
            if (d == 0 && n == 1) m.high = false;
            // d counts from 1 and i from 0. Three morae with d = 2 give low, high, low, with the
            // drop after the second.
            m.dropAfter = d > 0 && i == d - 1;
            m.phraseStart = i == 0 && next > 0;
            p.morae.push_back(m);
        }
        next += static_cast<size_t>(n);
        // Each phrase overwrites this, so the last one decides the particle.
        p.particleHigh = d == 0;
    }
    // Too many morae were refused in the loop; this refuses too few, such as "3:0" for a reading
    // of four.
    if (next != all.size()) return std::nullopt;
    return p;
}

std::string describePitch(const PitchPattern& p) {
    // Read aloud to a screen reader: a word per mora, then the particle after it.
    const std::string high = translate("Pitch", "high", "pitch of a mora"), low = translate("Pitch", "low", "pitch of a mora");
    std::string out;
    for (const PitchMora& m : p.morae) {
        // "4:0,4:0" reads "low high high high | low high high high, then high" when untranslated.
        if (!out.empty()) out += m.phraseStart ? " | " : " ";
        out += m.high ? high : low;
    }
    return p.particleHigh ? fill(translate("Pitch", "%1, then high", "the particle after the word is high"), {out})
                          : fill(translate("Pitch", "%1, then low", "the particle after the word is low"), {out});
}

}  // namespace sorimo
