/*
 * Pure arithmetic that carries one memory state from answer to answer; nothing is read from a
 * database or kept between calls. afterReview picks one of three paths: a first meeting, a repeat
 * within a day, or a later repeat, and only the last asks retrievability for the recall at that
 * moment. intervalDays is the inverse of retrievability, so both must keep using the same factor
 * and timeScale.
 */
#include "engine/MemoryModel.h"

#include <algorithm>
#include <cmath>

namespace sorimo {

namespace {

constexpr double kDay = 86'400.0;

double clampDifficulty(double d) { return std::clamp(d, 1.0, 10.0); }
double clampStability(double s) { return std::clamp(s, kMinStability, kMaxStability); }
// Chosen so that recall is 0.9 once the scaled time equals the stability. With the default w20 of
// 0.1542 it comes to about 0.98.
double factor(const MemoryParameters& p) { return std::pow(0.9, -1.0 / p.w[20]) - 1.0; }

}  // namespace

Rating ratingOf(Certainty certainty) {
    switch (certainty) {
    case Certainty::sure: return Rating::good;
    case Certainty::maybe: return Rating::hard;
    case Certainty::dontKnow: return Rating::again;
    }
    return Rating::again;
}

const MemoryParameters& MemoryParameters::defaults() {
    static const MemoryParameters p;
    return p;
}

double retrievability(double elapsedDays, double stability, const MemoryParameters& p) {
    if (elapsedDays <= 0) return 1.0;
    return std::pow(1.0 + factor(p) * elapsedDays / p.timeScale / std::max(stability, kMinStability), -p.w[20]);
}

double recallAt(const MemoryState& state, double now, const MemoryParameters& p) {
    if (state.reviews == 0) return 0.0;
    return retrievability((now - state.lastReview) / kDay, state.stability, p);
}

double intervalDays(double stability, double target, const MemoryParameters& p) {
    // R(I) = target solved for I.
    return p.timeScale * stability / factor(p) * (std::pow(target, -1.0 / p.w[20]) - 1.0);
}

double initialDifficulty(Rating g, const MemoryParameters& p) {
    const double grade = static_cast<double>(g);
    return clampDifficulty(p.w[4] - std::exp(p.w[5] * (grade - 1.0)) + 1.0);
}

MemoryState afterReview(const std::optional<MemoryState>& before, Rating g, double now, const MemoryParameters& p) {
    const auto& w = p.w;
    const double grade = static_cast<double>(g);
    MemoryState next;
    next.lastReview = now;
    if (!before || before->reviews == 0) {
        next.stability = clampStability(w[static_cast<size_t>(grade) - 1]);
        next.difficulty = initialDifficulty(g, p);
        next.reviews = 1;
        next.firstReview = now;
        return next;
    }
    const MemoryState& m = *before;
    // A clock set back counts as no time at all.
    const double elapsed = std::max(0.0, (now - m.lastReview) / kDay);
    const double S = std::max(m.stability, kMinStability), D = m.difficulty;
    double s2;
    if (elapsed < 1.0) {
        // The same day: the short-term rule, without the recall term.
        double increase = std::exp(w[17] * (grade - 3.0 + w[18])) * std::pow(S, -w[19]);
        // Only Good and Easy are held at 1. With the defaults, Good at S = 10 gives 1.05 * 0.86 =
        // 0.90, raised to 1, while Hard may lower the stability.
        if (g >= Rating::good) increase = std::max(increase, 1.0);
        s2 = S * increase;
    } else {
        const double R = retrievability(elapsed, S, p);
        if (g == Rating::again) {
            const double forget = w[11] * std::pow(D, -w[12]) * (std::pow(S + 1.0, w[13]) - 1.0) * std::exp(w[14] * (1.0 - R));
            // The second term caps what a lapse leaves: with the defaults it is S / 1.05, so S =
            // 10 ends at 9.5 at most, even if the forgetting formula gives more.
            s2 = std::min(forget, S / std::exp(w[17] * w[18]));
        } else {
            const double hard = g == Rating::hard ? w[15] : 1.0, easy = g == Rating::easy ? w[16] : 1.0;
            s2 = S * (std::exp(w[8]) * (11.0 - D) * std::pow(S, -w[9]) * (std::exp(w[10] * (1.0 - R)) - 1.0) * hard * easy + 1.0);
        }
    }
    const double delta = -w[6] * (grade - 3.0);
    // The step shrinks as D nears 10. With the defaults, Again adds 6.04 * 5 / 9 = 3.4 at D = 5
    // and nothing at D = 10.
    const double damped = D + delta * (10.0 - D) / 9.0;
    next.difficulty = clampDifficulty(w[7] * initialDifficulty(Rating::easy, p) + (1.0 - w[7]) * damped);
    next.stability = clampStability(s2);
    next.reviews = m.reviews + 1;
    next.firstReview = m.firstReview;
    return next;
}

}  // namespace sorimo
