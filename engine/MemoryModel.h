#pragma once

#include <array>
#include <optional>

#include "dictionary/ItemTypes.h"

// The memory of one item and knowledge type, as the FSRS-6 model describes it
// (Free Spaced Repetition Scheduler, version 6: the open algorithm of the
// open-spaced-repetition project, "The Algorithm" in its fsrs4anki wiki, with
// the 21 default parameters it publishes). Times are seconds; the model works
// in days.
//
//   R(t, S)   = (1 + F * t / S)^(-w20),  F = 0.9^(-1 / w20) - 1      recall after t days
//   S0(G)     = w[G-1]                                                first stability
//   D0(G)     = w4 - e^(w5 (G - 1)) + 1, within [1, 10]               first difficulty
//   D'        = w7 D0(4) + (1 - w7) (D + dD (10 - D) / 9),            dD = -w6 (G - 3)
//   S'r       = S (e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1) h b + 1) a success, h = w15 if Hard,
//                                                                     b = w16 if Easy
//   S'f       = min(w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R)),      a lapse
//                   S / e^(w17 w18))
//   same day: S' = S e^(w17 (G - 3 + w18)) S^-w19, not below S for Good and Easy
//
// G is the rating: 1 Again, 2 Hard, 3 Good, 4 Easy. An answer maps to it as
// right and "Sure" -> Good, right and "Not sure" -> Hard, wrong or "Don't
// know" -> Again; the first answer of an item is its first meeting.
namespace sorimo {

enum class Rating : int { again = 1, hard = 2, good = 3, easy = 4 };
Rating ratingOf(Certainty certainty);

struct MemoryParameters {
    std::array<double, 21> w{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
                             1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    // Time runs this many times slower for this learner's memory than the
    // defaults assume (one scale for every stability; fitted, 1 by default).
    double timeScale = 1.0;
    // The published defaults.
    static const MemoryParameters& defaults();
    bool operator==(const MemoryParameters&) const = default;
};

struct MemoryState {
    double stability = 0;   // days for recall to fall from 1 to 0.9
    double difficulty = 0;  // 1..10
    double lastReview = 0;  // seconds since 1970
    int reviews = 0;
    double firstReview = 0;  // the first meeting
    bool operator==(const MemoryState&) const = default;
};

inline constexpr double kMinStability = 0.01;
inline constexpr double kMaxStability = 36500;

// Recall after `elapsedDays` of a memory of `stability` days.
double retrievability(double elapsedDays, double stability, const MemoryParameters& p = MemoryParameters::defaults());
// Recall of `state` at time `now` (the state's own review time and before: 1).
double recallAt(const MemoryState& state, double now, const MemoryParameters& p = MemoryParameters::defaults());
// The days after a review at which recall falls to `target`.
double intervalDays(double stability, double target, const MemoryParameters& p = MemoryParameters::defaults());
double initialDifficulty(Rating g, const MemoryParameters& p = MemoryParameters::defaults());

// The memory after an answer at `now`: a first meeting when `before` is none.
MemoryState afterReview(const std::optional<MemoryState>& before, Rating g, double now,
                        const MemoryParameters& p = MemoryParameters::defaults());

}  // namespace sorimo
