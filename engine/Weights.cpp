/*
 * Turns item scores into selection weights, and an answer into an item's new scores. For
 * selection, fillProbabilities gives each item a short or a long weight, getStage1Stats sums them,
 * getProbaParamsStage2 derives two coefficients from the sums, and a second pass combines them
 * into finalProbability. getScoreUpdate is separate and only computes; storing the result is left
 * to its caller. Times come in as seconds and are compared as days.
 */
#include "engine/Weights.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"

namespace sorimo {

namespace {
double days(double seconds) { return seconds / 3600.0 / 24.0; }
}  // namespace

Stage1Stats getStage1Stats(const std::vector<ProbabilityData>& items) {
    Stage1Stats s;
    for (const ProbabilityData& p : items) {
        if (p.shortScore < 1.0) ++s.unlearnedCount;
        s.shortWeightSum += p.shortWeight;
        s.longWeightSum += p.longWeight;
    }
    return s;
}

Stage2Params getProbaParamsStage2(const Stage1Stats& stats, std::int64_t totalCount) {
    Stage2Params out;
    // With one sum at zero there is nothing to balance, so the defaults stand. This also keeps an
    // empty list away from the divisions below.
    if (stats.shortWeightSum == 0.0 || stats.longWeightSum == 0.0) return out;
    double ratio = static_cast<double>(stats.unlearnedCount) / static_cast<double>(totalCount);
    // Rises from 0 when a quarter of the items are unlearned to 1 at a third. With 15 of 50
    // unlearned, the ratio 0.3 gives x = 0.6 and minProbaShort = 0.62.
    double x = (ratio - 0.25) / (1.0 / 3.0 - 1.0 / 4.0);
    out.minProbaShort = x <= 0.0 ? 0.2 : std::min(x, 1.0) * 0.7 + 0.2;
    // Thirty unlearned items or more bring the target to 0.9. With 15, p is 0.5 and the target
    // lies halfway from 0.62 to 0.9, at 0.76.
    double p = std::min(static_cast<double>(stats.unlearnedCount) / 30.0, 1.0);
    double target = out.minProbaShort + p * (0.9 - out.minProbaShort);
    // Scaled this way, the short weights add up to the target times both sums: for sums 10 and 30
    // and target 0.76 the coefficient is 3.04. The division relies on the zero check above.
    out.shortCoefficient = (stats.shortWeightSum + stats.longWeightSum) * target / stats.shortWeightSum;
    out.longCoefficient = 1.0;
    return out;
}

WeightedItems fillProbabilities(std::vector<ProbabilityData> items, double minLastAsked) {
    // Read once, so every item is measured against the same moment.
    double now = currentTime();
    double daysEnd = days(now - minLastAsked);
    double h = daysEnd * 0.99;
    for (ProbabilityData& p : items) {
        p.shortWeight = 1.0 - p.shortScore;
        p.daysSinceAsked = days(now - p.lastAsked);
        if (p.shortWeight == 0.0) {
            // A learned item rests for a part of the span set by its long score. With daysEnd 100
            // and long score 0.5 its weight is 0 before 49.5 days and 0.525 from then on.
            double g = p.daysSinceAsked < h * p.longScore ? 0.0 : 1.0;
            p.longWeight = ((1.0 - p.longScore) * 0.95 + 0.05) * g;
        } else {
            p.longWeight = 0.0;
        }
    }
    Stage2Params params = getProbaParamsStage2(getStage1Stats(items), static_cast<std::int64_t>(items.size()));
    for (ProbabilityData& p : items)
        p.finalProbability = params.shortCoefficient * p.shortWeight + params.longCoefficient * p.longWeight;
    return {std::move(items), {daysEnd, params.minProbaShort, params.shortCoefficient, params.longCoefficient}};
}

ScoreUpdate getScoreUpdate(double minLastAsked, const ItemScoreState& item, Certainty certainty) {
    double now = currentTime();
    double s = item.shortScore;
    double l = item.longScore;
    double s2 = s;
    double l2 = l;
    switch (certainty) {
    case Certainty::dontKnow:
        // The short score falls by 0.3366 or to the long score, whichever is lower: 1.0 with long
        // score 0.5 becomes 0.5. The long score is divided by 4 near zero and by only 2 at one.
        s2 = std::max(std::min(s - 0.3366, l), 0.0);
        l2 = l / (4.0 - 2.0 * l);
        break;
    case Certainty::maybe:
        // The cap also lowers: a learned item at 1.0 drops to 0.7 and is unlearned again.
        s2 = std::min(s + 0.17, 0.7);
        l2 = l * 0.5;
        break;
    case Certainty::sure:
        if (s < 1.0) {
            // From 0, sure answers give 0.34, 0.68 and then 1.0. The step that reaches 1.0 also
            // lifts the long score to at least 0.01.
            if (s + 0.34 < 1.0) {
                s2 = s + 0.34;
                l2 = l;
            } else {
                s2 = 1.0;
                l2 = l <= 0.01 ? 0.01 : l;
            }
        } else {
            s2 = 1.0;
            double last = item.lastAsked > 0.0 ? item.lastAsked : now;
            double d = days(now - last);
            double e = days(now - minLastAsked);
            // The time waited against the rest period fillProbabilities uses, so 1 means just due.
            // With l = 0.25, e = 100 and d = 24.75, r is 1, the gain is capped at 0.1, and the new
            // long score is 0.6 squared, 0.36.
            double r = d / (l * (e * 0.99));
            // 0/0 (a learned item with no long score answered at the instant of its
            // last answer, or a view without span) would poison the score: no growth.
            if (std::isnan(r)) r = 0.0;
            // A clock set back makes the spans negative: no growth either, never a loss.
            if (r < 0.0) r = 0.0;
            // A zero long score can make r infinite; the cap keeps l * r at 0 instead of NaN.
            if (r > 2.0) r = 2.0;
            double gain = l * r;
            if (gain > 0.1) gain = 0.1;
            double base = std::sqrt(l);
            if (base <= 0.01) base = 0.01;
            double q = base + gain;
            if (q > 1.0) q = 1.0;
            l2 = q * q;
        }
        break;
    }
    // Very small long scores become zero: 0.03 after dontKnow would be about 0.0076 and ends as 0.
    if (l2 < 0.01) l2 = 0.0;
    return {item.id, s2, l2, now, minLastAsked};
}

}  // namespace sorimo
