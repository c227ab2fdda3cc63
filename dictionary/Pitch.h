#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorimo {

// A reading's morae: a small ゃ, ゅ, ょ (or ぁ, ぃ, ぅ, ぇ, ぉ, ゎ, in either
// script) joins the kana before it; っ, ん and ー are morae of their own.
std::vector<std::string> morae(std::string_view reading);

// One mora of a word's pitch: high or low, and whether the pitch falls right
// after it (the accent's downstep). `phraseStart` marks the first mora of an
// accent phrase after the first (the line starts again there).
struct PitchMora {
    std::string kana;
    bool high = false;
    bool dropAfter = false;
    bool phraseStart = false;
    friend bool operator==(const PitchMora&, const PitchMora&) = default;
};

// A word's pitch over its reading, and the pitch of a particle said after
// it: what tells 端 (flat: the particle stays high) from 橋 (the fall comes
// after its last mora: the particle is low).
struct PitchPattern {
    std::vector<PitchMora> morae;
    bool particleHigh = false;
    friend bool operator==(const PitchPattern&, const PitchPattern&) = default;
};

// The pattern of `reading` under `accent` (the words column: "1", or
// "4:0,4:0" for several phrases); nullopt when the accent is empty,
// malformed, or does not fit the reading's morae.
std::optional<PitchPattern> pitchPattern(std::string_view reading, std::string_view accent);

// The pattern in words, for screen readers: "low high, then low".
std::string describePitch(const PitchPattern& p);

}  // namespace sorimo
