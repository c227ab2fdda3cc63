/*
 * Fits the memory model's parameters to a learner's answers, one knowledge type at a time, and
 * stores the result. The answer log is read into one history per item, and replaying those
 * histories gives a prediction loss that a simplex search lowers on the training items. The
 * held-out items then decide whether the fit beats the defaults. refitIfDue runs the whole chain:
 * a cheap count, the exact check on the loaded log, the fit, and the storing of its row with the
 * rebuilt states. memoryParametersFor reads back a stored fit that was marked as kept.
 */
#include "engine/MemoryFit.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <ctime>
#include <map>
#include <sstream>

#include "engine/Clock.h"
#include "engine/LearningTables.h"
#include "engine/MemoryStates.h"
#include "storage/SorimoDatabase.h"
#include "storage/Transaction.h"

namespace sorimo {

namespace {

constexpr double kDay = 86'400.0;

// One item in five is held out of the fit: the same items every time.
bool heldOut(std::int64_t item) { return ((static_cast<std::uint64_t>(item) * 0x9E3779B97F4A7C15ull) >> 32) % 5 == 0; }

// Outside LogPart::all, an item belongs to the held-out part or to the training part, so the two
// never share an item and together cover the log.
bool inPart(std::int64_t item, LogPart part) {
    return part == LogPart::all || (part == LogPart::heldOut) == heldOut(item);
}

// The fitted parameters, each with the range it may take: the first
// stability of Again, Hard and Good (the app never rates Easy), the growth
// of stability on a success (its scale, its fall with stability, its rise
// with forgetting), the stability after a lapse, the shape of the forgetting
// curve, and one scale of time. They are searched in the log of their value.
struct Fitted {
    int index;  // into w; -1: the time scale
    double lo, hi;
};
constexpr Fitted kFitted[] = {{0, 0.01, 100},  {1, 0.01, 100},  {2, 0.01, 100}, {8, 0.05, 4},  {9, 0.01, 0.8},
                              {10, 0.05, 4},   {11, 0.01, 5},   {20, 0.05, 0.8}, {-1, 0.01, 20}};

// Coordinates follow the order of kFitted, which unpack relies on. A parameter of 0 would become
// minus infinity here, so the starting values must be positive.
std::vector<double> pack(const MemoryParameters& p) {
    std::vector<double> x;
    for (const Fitted& f : kFitted) x.push_back(std::log(f.index < 0 ? p.timeScale : p.w[static_cast<size_t>(f.index)]));
    return x;
}
// Clamping happens here and not in the search, which may wander outside the ranges: a coordinate
// of log(200) for index 0 still gives 100. Weights that kFitted does not list keep their value
// from base.
MemoryParameters unpack(const std::vector<double>& x, const MemoryParameters& base) {
    MemoryParameters p = base;
    for (size_t i = 0; i < std::size(kFitted); ++i) {
        const double v = std::clamp(std::exp(x[i]), kFitted[i].lo, kFitted[i].hi);
        if (kFitted[i].index < 0) p.timeScale = v;
        else p.w[static_cast<size_t>(kFitted[i].index)] = v;
    }
    return p;
}

double logLossOf(const ReviewLog& log, const MemoryParameters& p, LogPart part) {
    return scorePredictions(log, p, part).logLoss;
}

// Nelder and Mead's simplex search for a minimum of `f` from `x0`.
std::vector<double> minimize(const std::function<double(const std::vector<double>&)>& f, std::vector<double> x0,
                             int iterations) {
    const size_t n = x0.size();
    std::vector<std::vector<double>> simplex{x0};
    for (size_t i = 0; i < n; ++i) {
        std::vector<double> x = x0;
        // A step of 0.5 in the log multiplies the parameter by about 1.65, whatever its size.
        x[i] += 0.5;
        simplex.push_back(x);
    }
    std::vector<double> values;
    for (const auto& x : simplex) values.push_back(f(x));
    for (int it = 0; it < iterations; ++it) {
        std::vector<size_t> order(simplex.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
        // Position n-1 of the n+1 sorted points is the second worst: a reflected point that beats
        // it would not be the worst again, so it is accepted as it is.
        const size_t best = order.front(), worst = order.back(), second = order[order.size() - 2];
        if (values[worst] - values[best] < 1e-7) break;
        std::vector<double> centre(n, 0.0);
        for (size_t i : order)
            if (i != worst)
                for (size_t d = 0; d < n; ++d) centre[d] += simplex[i][d] / static_cast<double>(n);
        // Points on the line through the worst point and the centre of the others: t = 1 is the
        // worst point itself, 0 the centre, -1 its mirror image, -2 twice as far out, and 0.5
        // halfway back towards the worst.
        auto along = [&](double t) {
            std::vector<double> x(n);
            for (size_t d = 0; d < n; ++d) x[d] = centre[d] + t * (simplex[worst][d] - centre[d]);
            return x;
        };
        const auto reflected = along(-1.0);
        const double fr = f(reflected);
        if (fr < values[best]) {
            const auto expanded = along(-2.0);
            const double fe = f(expanded);
            if (fe < fr) simplex[worst] = expanded, values[worst] = fe;
            else simplex[worst] = reflected, values[worst] = fr;
        } else if (fr < values[second]) {
            simplex[worst] = reflected, values[worst] = fr;
        } else {
            const auto contracted = along(0.5);
            const double fc = f(contracted);
            if (fc < values[worst]) {
                simplex[worst] = contracted, values[worst] = fc;
            } else {
                // No point on the line helped, so the simplex shrinks: the other points move
                // halfway to the best one and are evaluated again, which costs n calls of f
                // instead of one or two.
                for (size_t i : order) {
                    if (i == best) continue;
                    for (size_t d = 0; d < n; ++d) simplex[i][d] = simplex[best][d] + 0.5 * (simplex[i][d] - simplex[best][d]);
                    values[i] = f(simplex[i]);
                }
            }
        }
    }
    // The order computed in the loop is stale once the last iteration has replaced a point, so the
    // minimum is looked up afresh.
    return simplex[static_cast<size_t>(std::min_element(values.begin(), values.end()) - values.begin())];
}

std::string joined(const std::array<double, 21>& w) {
    std::ostringstream out;
    // Seventeen significant digits are enough for a double to read back exactly.
    out.precision(17);
    for (size_t i = 0; i < w.size(); ++i) out << (i ? "," : "") << w[i];
    return out.str();
}

// Accepts the text as a whole or not at all: 21 finite numbers from 0 to 1000, the last one above
// 0.01. A text of 20 numbers ends with i = 20 and is refused. The ranges in kFitted lie within
// these limits, so fitted weights pass.
std::optional<std::array<double, 21>> parsed(const std::string& text) {
    std::array<double, 21> w{};
    std::istringstream in(text);
    std::string piece;
    size_t i = 0;
    while (std::getline(in, piece, ',')) {
        if (i >= w.size()) return std::nullopt;
        auto v = SQLiteDatabase::parseDouble(piece);
        if (!v || !std::isfinite(*v) || *v < 0 || *v > 1000) return std::nullopt;
        w[i++] = *v;
    }
    if (i != w.size() || w[20] <= 0.01) return std::nullopt;
    return w;
}

}  // namespace

// Sorting by time, then id, puts an item's events in the order the replay needs. An answer whose
// certainty code is unknown is skipped before its item is looked up, so no empty history arises.
// The map yields the items by ascending id.
ReviewLog loadReviewLog(SQLiteDatabase& db, KnowledgeType k) {
    std::map<std::int64_t, ReviewHistory> byItem;
    db.eachRow("SELECT id_item_question, certainty, time FROM session_items WHERE " +
                   knowledgeTypeOfTestTypeSql("test_type") + " = ? ORDER BY time, id",
               {code(k)}, [&](const RowCursor& r) {
                   const auto c = certaintyFromCode(r.toInt(1));
                   if (!c) return;
                   ReviewHistory& h = byItem[r.integer(0)];
                   h.item = r.integer(0);
                   h.events.push_back({r.toDouble(2), ratingOf(*c)});
               });
    ReviewLog log;
    log.reserve(byItem.size());
    for (auto& [item, h] : byItem) log.push_back(std::move(h));
    return log;
}

// Replays each history and scores the recall predicted just before an answer, from the earlier
// answers alone. A first answer has no state to predict from, and one less than a day after the
// last review is not scored, but both still move the state on. Without scored reviews the result
// is a default PredictionScores.
PredictionScores scorePredictions(const ReviewLog& log, const MemoryParameters& p, LogPart part) {
    struct Bin {
        double predicted = 0, observed = 0;
        std::int64_t n = 0;
    };
    std::array<Bin, 20> bins{};
    PredictionScores s;
    double loss = 0;
    for (const ReviewHistory& h : log) {
        if (!inPart(h.item, part)) continue;
        std::optional<MemoryState> state;
        for (const ReviewEvent& e : h.events) {
            if (state && e.time - state->lastReview >= kDay) {
                // The clamp keeps both logarithms finite. A predicted recall of 0.9 costs about
                // 0.105 when the answer is right and 2.303 when it is wrong.
                const double r = std::clamp(recallAt(*state, e.time, p), 1e-6, 1.0 - 1e-6);
                const double y = e.rating == Rating::again ? 0.0 : 1.0;
                loss -= y * std::log(r) + (1 - y) * std::log(1 - r);
                // Twenty bins of width 0.05: a recall of 0.93 gives 18.6 and falls in bin 18.
                Bin& b = bins[std::min<size_t>(19, static_cast<size_t>(r * 20))];
                b.predicted += r;
                b.observed += y;
                ++b.n;
                ++s.reviews;
            }
            state = afterReview(state, e.rating, e.time, p);
        }
    }
    if (s.reviews == 0) return s;
    s.logLoss = loss / static_cast<double>(s.reviews);
    double sum = 0;
    // Bins weigh by their number of reviews. Ten reviews with predictions adding up to 9 and 7
    // successes differ by 0.2 on average and add 10 * 0.04 = 0.4 to the sum.
    for (const Bin& b : bins)
        if (b.n) sum += static_cast<double>(b.n) * std::pow((b.predicted - b.observed) / static_cast<double>(b.n), 2);
    s.rmse = std::sqrt(sum / static_cast<double>(s.reviews));
    return s;
}

namespace {

// Each held-out item's log loss summed over its scored reviews.
std::vector<double> itemLosses(const ReviewLog& log, const MemoryParameters& p) {
    std::vector<double> out;
    for (const ReviewHistory& h : log) {
        if (!inPart(h.item, LogPart::heldOut)) continue;
        std::optional<MemoryState> state;
        double loss = 0;
        for (const ReviewEvent& e : h.events) {
            if (state && e.time - state->lastReview >= kDay) {
                const double r = std::clamp(recallAt(*state, e.time, p), 1e-6, 1.0 - 1e-6);
                loss -= e.rating == Rating::again ? std::log(1 - r) : std::log(r);
            }
            state = afterReview(state, e.rating, e.time, p);
        }
        // An item without a scored review still adds its 0, so two calls on the same log give
        // vectors that match index by index, as heldOutGainZ needs.
        out.push_back(loss);
    }
    return out;
}

// How many standard errors the fit's gain on the held-out items stands above
// none: items are compared in pairs (an item's reviews hang together).
double heldOutGainZ(const ReviewLog& log, const MemoryParameters& defaults, const MemoryParameters& fitted) {
    const std::vector<double> a = itemLosses(log, defaults), b = itemLosses(log, fitted);
    const size_t n = a.size();
    // The variance divides by n - 1, so a single item can't be judged and counts as no gain.
    if (n < 2) return 0;
    double mean = 0;
    // Positive when the fitted parameters lose less. Gains of 1, 2 and 3 have mean 2, variance 1
    // and standard error 0.577, which gives a z of about 3.46.
    for (size_t i = 0; i < n; ++i) mean += a[i] - b[i];
    mean /= static_cast<double>(n);
    double var = 0;
    for (size_t i = 0; i < n; ++i) var += std::pow(a[i] - b[i] - mean, 2);
    var /= static_cast<double>(n - 1);
    const double se = std::sqrt(var / static_cast<double>(n));
    // Identical gains have no spread: a positive one counts as overwhelming, and zero or a loss as
    // no gain.
    return se > 0 ? mean / se : (mean > 0 ? 1e9 : 0);
}

}  // namespace

std::optional<FitReport> fitMemoryParameters(const ReviewLog& log, const MemoryParameters& start) {
    if (scorePredictions(log, start).reviews < kMinReviewsToFit) return std::nullopt;
    // The search sees the loss of the training items alone; otherwise the held-out comparison
    // below would favour the fit.
    const auto f = [&](const std::vector<double>& x) { return logLossOf(log, unpack(x, start), LogPart::training); };
    FitReport report;
    report.fitted = unpack(minimize(f, pack(start), 400), start);
    report.defaultHeldOut = scorePredictions(log, MemoryParameters::defaults(), LogPart::heldOut);
    report.fittedHeldOut = scorePredictions(log, report.fitted, LogPart::heldOut);
    report.gainZ = heldOutGainZ(log, MemoryParameters::defaults(), report.fitted);
    // The two tests differ: logLoss averages over reviews, while gainZ weighs the items against
    // each other. A fit has to pass both.
    report.better = report.fittedHeldOut.reviews > 0 && report.fittedHeldOut.logLoss < report.defaultHeldOut.logLoss &&
                    report.gainZ >= kFitSignificance;
    return report;
}

MemoryParameters memoryParametersFor(SQLiteDatabase& db, KnowledgeType k) {
    MemoryParameters p;
    try {
        db.eachRow("SELECT weights, time_scale FROM memory_parameters WHERE type = ? AND kept = 1", {code(k)},
                   [&](const RowCursor& r) {
                       const SqlValue text = r.value(0);
                       const auto w = text.isText() ? parsed(text.textValue()) : std::nullopt;
                       const double scale = r.toDouble(1);
                       // Weights and time scale are taken together or not at all, since they were
                       // fitted together; an unusable row leaves p as constructed.
                       if (w && std::isfinite(scale) && scale > 0) {
                           p.w = *w;
                           p.timeScale = scale;
                       }
                   });
    } catch (const SqlError&) {
        // A file from before fitted parameters (read-only, so never given the
        // table): the defaults, as for a learner without a fit.
    }
    return p;
}

bool refitMayBeDue(SQLiteDatabase& db, KnowledgeType k) {
    db.exec(kMemoryParametersTable);
    // Every scored review is an answer: too few answers, or too few since the
    // last fit, and no fit is due (one count, no replay of the log).
    const std::int64_t answers =
        db.scalarInt("SELECT COUNT(*) FROM session_items WHERE " + knowledgeTypeOfTestTypeSql("test_type") + " = ?",
                     {code(k)})
            .value_or(0);
    if (answers < kMinReviewsToFit) return false;
    const std::int64_t lastFit =
        db.scalarInt("SELECT reviews FROM memory_parameters WHERE type = ?", {code(k)}).value_or(0);
    // Due again after growth of a tenth, in whole numbers: a last fit at 1000 reviews asks for
    // 1100 answers. A count of 0 stands for no stored fit.
    return lastFit == 0 || answers * 10 >= lastFit * 11;
}

// Repeats the test of refitMayBeDue with scored reviews in place of answers, as the stored count
// is one of scored reviews. The count is returned with the log so that keepFit can store it for
// the next comparison.
std::optional<std::pair<ReviewLog, std::int64_t>> reviewLogIfFitDue(SQLiteDatabase& db, KnowledgeType k) {
    if (!refitMayBeDue(db, k)) return std::nullopt;
    ReviewLog log = loadReviewLog(db, k);
    const std::int64_t reviews = scorePredictions(log, MemoryParameters::defaults()).reviews;
    if (reviews < kMinReviewsToFit) return std::nullopt;
    const std::int64_t lastFit =
        db.scalarInt("SELECT reviews FROM memory_parameters WHERE type = ?", {code(k)}).value_or(0);
    if (lastFit > 0 && reviews * 10 < lastFit * 11) return std::nullopt;
    return std::make_pair(std::move(log), reviews);
}

// A fit that is not better is stored too, with kept = 0: its review count holds off the next
// attempt, while memoryParametersFor passes over it. It also replaces an earlier kept row of the
// type, which then goes back to the defaults.
void keepFit(SQLiteDatabase& db, KnowledgeType k, const FitReport& report, std::int64_t reviews) {
    db.exec(kMemoryParametersTable);
    Transaction t(db);
    db.exec("INSERT INTO memory_parameters (type, weights, time_scale, reviews, log_loss_default, log_loss_fitted, kept, "
            "fitted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (type) DO UPDATE SET weights = excluded.weights, "
            "time_scale = excluded.time_scale, reviews = excluded.reviews, log_loss_default = excluded.log_loss_default, "
            "log_loss_fitted = excluded.log_loss_fitted, kept = excluded.kept, fitted_at = excluded.fitted_at",
            {code(k), joined(report.fitted.w), report.fitted.timeScale, reviews, report.defaultHeldOut.logLoss,
             report.fittedHeldOut.logLoss, std::int64_t(report.better ? 1 : 0), currentTime()});
    // The states follow the parameters in use.
    rebuildMemoryStates(db, k);
    // The new row and the rebuilt states are committed together, so stored states don't end up
    // beside parameters they were not built for.
    t.commit();
}

// A returned report means that a fit was made and stored, not that it is in use: its better flag
// tells that.
std::optional<FitReport> refitIfDue(SQLiteDatabase& db, KnowledgeType k) {
    auto due = reviewLogIfFitDue(db, k);
    if (!due) return std::nullopt;
    std::optional<FitReport> report = fitMemoryParameters(due->first);
    if (!report) return std::nullopt;
    keepFit(db, k, *report, due->second);
    return report;
}

}  // namespace sorimo
