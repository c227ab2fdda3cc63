/*
 * Plays a simulated learner through days of quizzes against the engine. run takes over the
 * engine's clock and random source, asks questions quiz by quiz, lets the Learner answer from its
 * hidden recall, records the answer with markAnswer and then tells the learner it has studied. The
 * learner's memory stays apart from the database, so calibrationRmse can set the app's predictions
 * against the truth. A day closes with snapshots, committed sessions and newly enabled levels
 * before its figures are taken. The clock and random source refer to locals of run and are handed
 * back before it returns.
 */
#include "bench/Simulation.h"
#include "dictionary/Dictionary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "engine/Answers.h"
#include "engine/Clock.h"
#include "engine/LearningDbView.h"
#include "engine/MemoryFit.h"
#include "engine/MemoryModel.h"
#include "engine/MemoryStates.h"
#include "engine/Question.h"
#include "engine/Sessions.h"
#include "strokecheck/StrokeGeometry.h"

namespace sorimo::sim {

namespace {

constexpr double kDay = 86'400.0;
// For ExponentialLearner. The stabilities are in days; growth and lapse are factors.
constexpr double kFirstStability = 1.0, kGrowth = 2.5, kLapse = 0.4, kMinStability = 0.3;

struct Quiz {
    TestType type;
    double share;  // of the daily budget
};

// The shares add up to 1, so a budget of 200 gives 40, 30, 10, 50 and 70 questions. The order
// matters: a quiz with nothing left to ask passes its rest to the one after it, and the last has
// nowhere to pass it.
const Quiz kQuizzes[] = {{TestType::hiraganaToRomaji, 0.20},
                         {TestType::katakanaToRomaji, 0.15},
                         {TestType::hiraganaDrawing, 0.05},
                         {TestType::kanjiToMeaning, 0.25},
                         {TestType::wordToMeaning, 0.35}};

// Takes the list by value because it sorts it; the caller's order is untouched.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The nearest rank, for p above 0. Of five values, 0.5 gives ceil(2.5) - 1 = 2, the third, and
    // 0.99 gives index 4, the largest.
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())) - 1));
    return v[i];
}

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What every learner does; the schedulers see none of it.
class Learner {
public:
    explicit Learner(std::uint64_t seed) : rng_(seed) {}
    virtual ~Learner() = default;
    // The probability of recalling the pair at `now` (0 before any study).
    virtual double recall(std::int64_t item, KnowledgeType k, double now) = 0;
    // An answer (right or not) and then the answer shown: a study at `now`.
    virtual void answered(std::int64_t item, KnowledgeType k, bool right, double recallThen, double now) = 0;
    // A new item's card: a study without a question.
    virtual void shown(std::int64_t item, KnowledgeType k, double now) = 0;
    virtual bool met(std::int64_t item, KnowledgeType k) const = 0;
    // Every pair met, for the day's figures.
    virtual std::vector<std::pair<std::int64_t, int>> metPairs() const = 0;

    // The draw lies in [0, 1), so a probability of 0 never succeeds and 1 always does.
    bool draw(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    std::mt19937_64& rng() { return rng_; }
    // Asks recall for every met pair at one moment. Either pointer may be null, and with no pairs
    // the mean is 0.
    double meanRecall(double now, std::int64_t* met, std::int64_t* learned) {
        double sum = 0;
        std::int64_t n = 0, good = 0;
        for (auto [item, k] : metPairs()) {
            const double r = recall(item, static_cast<KnowledgeType>(k), now);
            sum += r;
            ++n;
            // A pair counts as learned from a recall of 0.9 upwards.
            good += r >= 0.9;
        }
        if (met) *met = n;
        if (learned) *learned = good;
        return n ? sum / static_cast<double>(n) : 0;
    }

protected:
    // A hidden trait of the pair, fixed by the pair, not by the order of meeting it.
    static double pairTrait(std::int64_t item, KnowledgeType k, double lo, double hi) {
        // A generator of its own, seeded by the pair: item 5 with type code 2 gives 157. Drawing a
        // trait therefore does not shift rng_, and a pair has the same trait under any scheduler
        // or run seed.
        std::mt19937_64 pairRng(static_cast<std::uint64_t>(item) * 31 + static_cast<std::uint64_t>(k));
        return std::uniform_real_distribution<double>(lo, hi)(pairRng);
    }
    using Key = std::pair<std::int64_t, int>;
    static Key key(std::int64_t item, KnowledgeType k) { return {item, static_cast<int>(k)}; }
    std::mt19937_64 rng_;
};

// Recall exp(-t / S). Seeing the answer (a first meeting or a miss) sets S to
// 1 / d days (half that after a miss) at the least; a success multiplies S by
// 2.5 / d, a miss by 0.4.
class ExponentialLearner : public Learner {
public:
    using Learner::Learner;
    double recall(std::int64_t item, KnowledgeType k, double now) override {
        auto it = memory_.find(key(item, k));
        // A stability of 0 marks an entry that was made but not yet studied.
        if (it == memory_.end() || it->second.stability <= 0) return 0;
        // Seconds become days before the division: with a stability of 2 days, one day later the
        // recall is exp(-0.5), about 0.61.
        return std::exp(-(now - it->second.last) / kDay / it->second.stability);
    }
    void answered(std::int64_t item, KnowledgeType k, bool right, double, double now) override {
        Memory& m = memory(item, k);
        // With difficulty 1.25 and a stability of 2 days, a right answer gives 2 * 2.5 / 1.25 = 4
        // and a miss 2 * 0.4 = 0.8.
        if (m.stability <= 0) m.stability = kFirstStability / m.difficulty;
        else if (right) m.stability *= kGrowth / m.difficulty;
        else m.stability = std::max(kMinStability, m.stability * kLapse);
        // The floor from having just seen the answer. With difficulty 0.8 it is 1.25 days after a
        // right answer and 0.625 after a miss, so a stability of 1 that a miss cut to 0.4 comes
        // back up to 0.625.
        m.stability = std::max(m.stability, kFirstStability / m.difficulty * (right ? 1.0 : 0.5));
        // Moves on after a miss too, since the answer was shown and forgetting starts afresh from
        // there.
        m.last = now;
    }
    void shown(std::int64_t item, KnowledgeType k, double now) override {
        Memory& m = memory(item, k);
        // A card can raise the stability to that of a first study but does not lower one that is
        // already higher.
        m.stability = std::max(m.stability, kFirstStability / m.difficulty);
        m.last = now;
    }
    bool met(std::int64_t item, KnowledgeType k) const override { return memory_.count(key(item, k)) > 0; }
    std::vector<Key> metPairs() const override {
        std::vector<Key> out;
        for (const auto& [k, m] : memory_) out.push_back(k);
        return out;
    }

private:
    struct Memory {
        double stability = 0, last = 0, difficulty = 1;
    };
    // Makes the entry on first use and draws its difficulty just then, so it stays fixed. Calling
    // this makes the pair met, which is why recall and met look in the map themselves.
    Memory& memory(std::int64_t item, KnowledgeType k) {
        auto [it, made] = memory_.try_emplace(key(item, k));
        if (made) it->second.difficulty = pairTrait(item, k, 0.7, 1.5);
        return it->second;
    }
    std::map<Key, Memory> memory_;
};

// The FSRS-6 model with its published defaults, each pair with a hidden
// difficulty of its own: its first difficulty is the model's plus a spread
// of +-3 (so stability grows faster or slower than the app's defaults
// assume). Its reviews are rated as its answers were: right "Sure" Good,
// right "Not sure" Hard, wrong Again; a card is a first meeting rated Good.
class FsrsLearner : public Learner {
public:
    using Learner::Learner;
    double recall(std::int64_t item, KnowledgeType k, double now) override {
        auto it = memory_.find(key(item, k));
        // Called without parameters, so the learner follows the model's defaults whatever the app
        // has fitted for itself.
        return it == memory_.end() ? 0.0 : recallAt(it->second, now);
    }
    void answered(std::int64_t item, KnowledgeType k, bool right, double recallThen, double now) override {
        // The 0.65 is the same limit at which run answers maybe instead of sure. The two must
        // agree, or the learner would rate a review differently from what the app was told.
        review(item, k, !right ? Rating::again : recallThen < 0.65 ? Rating::hard : Rating::good, now);
    }
    void shown(std::int64_t item, KnowledgeType k, double now) override { review(item, k, Rating::good, now); }
    bool met(std::int64_t item, KnowledgeType k) const override { return memory_.count(key(item, k)) > 0; }
    std::vector<Key> metPairs() const override {
        std::vector<Key> out;
        for (const auto& [k, m] : memory_) out.push_back(k);
        return out;
    }

private:
    void review(std::int64_t item, KnowledgeType k, Rating g, double now) {
        auto it = memory_.find(key(item, k));
        MemoryState next;
        if (it == memory_.end()) {
            next = afterReview(std::nullopt, g, now);
            // The trait is added once, at the first meeting; later reviews start from the shifted
            // value. The clamp keeps it in 1 to 10, so 9 plus 2.5 becomes 10.
            next.difficulty = std::clamp(next.difficulty + pairTrait(item, k, -3.0, 3.0), 1.0, 10.0);
        } else {
            next = afterReview(it->second, g, now);
        }
        memory_[key(item, k)] = next;
    }
    std::map<Key, MemoryState> memory_;
};

// ACT-R declarative memory (Pavlik and Anderson, 2005): each study j leaves a
// trace of age t_j; activation m = ln(sum t_j^-d_j) with d_j = c e^(m_j) + a,
// m_j the activation at that study (a trace laid down while the memory is
// strong decays faster: the spacing effect); recall = 1 / (1 + e^((tau - m) / s)).
// Time between days counts h = 0.025 of its length (psychological time).
// c = 0.217, a = 0.177 (+-0.03 per pair), tau = -0.704, s = 0.255.
class ActrLearner : public Learner {
public:
    using Learner::Learner;
    double recall(std::int64_t item, KnowledgeType k, double now) override {
        auto it = memory_.find(key(item, k));
        if (it == memory_.end() || it->second.traces.empty()) return 0;
        return probability(activation(it->second, now));
    }
    // Right or wrong makes no difference here: the answer is seen either way, and seeing it leaves
    // a trace.
    void answered(std::int64_t item, KnowledgeType k, bool, double, double now) override { study(item, k, now); }
    void shown(std::int64_t item, KnowledgeType k, double now) override { study(item, k, now); }
    bool met(std::int64_t item, KnowledgeType k) const override { return memory_.count(key(item, k)) > 0; }
    std::vector<Key> metPairs() const override {
        std::vector<Key> out;
        for (const auto& [k, m] : memory_) out.push_back(k);
        return out;
    }

private:
    static constexpr double kC = 0.217, kA = 0.177, kTau = -0.704, kS = 0.255, kH = 0.025;
    // The decay is fixed when the trace is laid and is not worked out again as the memory grows.
    struct Trace {
        double time, decay;
    };
    struct Memory {
        std::vector<Trace> traces;
        double alpha = kA;
    };
    static double psychologicalAge(double seconds) {
        // The first hours count whole; the rest (nights and days away) at h.
        constexpr double kAwake = 4 * 3600.0;
        // At least one second, since an age of 0 raised to a negative power would be infinite.
        const double t = std::max(seconds, 1.0);
        // A full day of 86,400 seconds counts as 14,400 + 0.025 * 72,000 = 16,200.
        return t <= kAwake ? t : kAwake + kH * (t - kAwake);
    }
    static double activation(const Memory& m, double now) {
        double sum = 0;
        for (const Trace& t : m.traces) sum += std::pow(psychologicalAge(now - t.time), -t.decay);
        // With no traces there is no logarithm to take; -1e9 stands for no activation at all and
        // gives a recall of 0.
        return sum > 0 ? std::log(sum) : -1e9;
    }
    // One half when m equals kTau, and steeper around that point the smaller kS is.
    static double probability(double m) { return 1.0 / (1.0 + std::exp((kTau - m) / kS)); }
    void study(std::int64_t item, KnowledgeType k, double now) {
        auto [it, made] = memory_.try_emplace(key(item, k));
        Memory& m = it->second;
        if (made) m.alpha = kA + pairTrait(item, k, -0.03, 0.03);
        // Must be measured before the new trace is added, or the study would count towards its own
        // decay. For a first study the exponential is 0, so the decay is just alpha.
        const double before = m.traces.empty() ? -1e9 : activation(m, now);
        m.traces.push_back({now, kC * std::exp(before) + m.alpha});
    }
    std::map<Key, Memory> memory_;
};

// The seed feeds the learner's draws for answers; the hidden traits do not depend on it.
std::unique_ptr<Learner> makeLearner(LearnerKind kind, std::uint64_t seed) {
    switch (kind) {
    case LearnerKind::fsrs: return std::make_unique<FsrsLearner>(seed);
    case LearnerKind::exponential: return std::make_unique<ExponentialLearner>(seed);
    case LearnerKind::actr: return std::make_unique<ActrLearner>(seed);
    }
    // Reached only by a value outside the enum.
    return std::make_unique<ExponentialLearner>(seed);
}

// The learner traces each stroke of the glyph along its own path with a
// little jitter, through the app's stroke matcher; true when all pass.
bool drawGlyph(SorimoDatabase& db, std::int64_t id, std::mt19937_64& rng) {
    // The jitter comes from the learner's generator, so drawing a glyph moves its later draws
    // along as well.
    std::uniform_real_distribution<double> jitter(-2.0, 2.0);
    const std::vector<std::string> strokes = Dictionary::of(db).getStrokes(id);
    // A glyph without stored strokes passes, so the recall draw alone decides that answer.
    if (strokes.empty()) return true;
    for (const std::string& path : strokes) {
        Polyline drawn;
        // Points about one unit apart along the path, each moved by up to 2 units in x and y. The
        // lines of one path are joined into a single stroke.
        for (const Polyline& l : parseSvgPath(path))
            for (Point p : samplePoints(l, 1.0)) drawn.push_back({p.x + jitter(rng), p.y + jitter(rng)});
        // The first stroke that does not match ends the attempt as wrong.
        if (!strokeMatchesPath(drawn, 109.0, path)) return false;
    }
    return true;
}

// What the progress screen reads when it opens.
void statsQuery(SorimoDatabase& db) {
    // The results are thrown away: run calls this to time the reads.
    const std::pair<ItemType, KnowledgeType> rows[] = {
        {ItemType::hiragana, KnowledgeType::reading}, {ItemType::katakana, KnowledgeType::reading},
        {ItemType::kanji, KnowledgeType::reading},    {ItemType::kanji, KnowledgeType::meaning},
        {ItemType::kanji, KnowledgeType::strokes},    {ItemType::word, KnowledgeType::reading},
        {ItemType::word, KnowledgeType::meaning}};
    for (auto [item, knowledge] : rows) {
        LearningDbView view = LearningDbView::forPair(db, item, knowledge);
        (void)view.getViewStats(std::nullopt);
        (void)view.getLongStats();
    }
    (void)getAskedItem(db);
    (void)db.sql.rows("SELECT id, start_time, item_count, correct_count, unique_item_count, unique_correct_count "
                      "FROM sessions WHERE end_time IS NOT NULL ORDER BY start_time DESC LIMIT 50");
}

// Enables the next JLPT level once 80 % of what is enabled shows as learned.
void advance(SorimoDatabase& db, TestType type, const char* table) {
    LearningDbView view = getViewForTestType(db, type, true);
    const ViewStats s = view.getViewStats(std::nullopt);
    const std::int64_t enabled = s.bad + s.meh + s.good;
    // Whole numbers, so the limit is exact: with 50 enabled, 40 good passes (400 against 400) and
    // 39 does not. With nothing enabled there is no share to judge.
    if (enabled == 0 || s.good * 10 < enabled * 8) return;
    const std::string T(table);
    const std::string extra = T == "kanjis" ? " AND radical = 0" : "";
    // Levels open from the highest number down, so 5 comes before 4. Radicals among the kanji are
    // left out here and in the update.
    auto next = db.sql.scalarInt("SELECT max(jlpt_level) FROM " + T + " WHERE enabled = 0 AND jlpt_level > 0" + extra);
    // One level per call, and run calls this once a day for each table, so a table gains at most
    // one level a day. Without a level left nothing changes.
    if (next) db.sql.exec("UPDATE " + T + " SET enabled = 1 WHERE jlpt_level = ?" + extra, {*next});
}

// Counts and sums in a fixed order, joined by semicolons, so two runs can be compared by one
// string. A difference in answers, certainties, times or scores that changes a sum shows in it;
// values that are not numbers print as a dash.
std::string digestOf(SorimoDatabase& db) {
    std::ostringstream out;
    for (const char* q : {"SELECT COUNT(*), ifnull(sum(id_item_question), 0), ifnull(sum(certainty), 0), ifnull(sum(time), 0) FROM session_items",
                          "SELECT COUNT(*), ifnull(sum(short_score * 1e6), 0), ifnull(sum(long_score * 1e6), 0) FROM item_scores",
                          "SELECT COUNT(*) FROM sessions", "SELECT COUNT(*) FROM stats_snapshots"})
        for (const SqlRow& r : db.sql.rows(q))
            for (const SqlValue& v : r) out << (v.isInt() ? std::to_string(v.intValue()) : v.isReal() ? std::to_string(v.realValue()) : "-") << ";";
    return out.str();
}

}  // namespace

std::vector<std::string> invariantFailures(SorimoDatabase& db) {
    std::vector<std::string> out;
    auto check = [&](const char* sql, const char* what) {
        // A query that gives no value becomes -1 and is reported, not taken for a pass.
        if (db.sql.scalarInt(sql).value_or(-1) != 0) out.push_back(what);
    };
    check("SELECT COUNT(*) FROM session_items i WHERE NOT EXISTS (SELECT 1 FROM sessions s WHERE s.id = i.id_session)",
          "an answer whose session does not exist");
    check("SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR long_score NOT BETWEEN 0 AND 1",
          "a score outside 0..1");
    // Holds once commitAllSessions has run, so this belongs after a day's end and not in the
    // middle of a quiz.
    check("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL", "an open session");
    return out;
}

// These words are also the command line values and parts of the output file names, so a change
// here reaches both.
const char* name(Scheduler s) {
    switch (s) {
    case Scheduler::adaptive: return "adaptive";
    case Scheduler::spaced: return "spaced";
    case Scheduler::uniform: return "uniform";
    }
    return "";
}

const char* name(LearnerKind l) {
    switch (l) {
    case LearnerKind::fsrs: return "fsrs";
    case LearnerKind::exponential: return "exponential";
    case LearnerKind::actr: return "actr";
    }
    return "";
}

namespace {

// The app's predicted recall (memory_states, default parameters) against the
// learner's true recall over every pair it has met: the root mean square of
// the difference between the mean prediction and the mean truth of 20 bins
// of prediction, each bin weighed by its pairs.
double calibrationRmse(SorimoDatabase& db, Learner& learner, double when) {
    struct Bin {
        double predicted = 0, actual = 0;
        std::int64_t n = 0;
    };
    std::vector<Bin> bins(20);
    std::int64_t total = 0;
    // The parameters in use for each knowledge type, read once here and not again for every row.
    std::map<std::int64_t, MemoryParameters> params;
    for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes})
        params[code(k)] = memoryParametersFor(db.sql, k);
    db.sql.eachRow("SELECT id, type, stability, difficulty, last_review, reviews, first_review FROM memory_states", {},
                   [&](const RowCursor& r) {
                       const auto k = knowledgeTypeFromCode(r.toInt(1));
                       // Rows with an unknown type code, and pairs this learner has not met, have
                       // no truth to compare with and are left out.
                       if (!k || !learner.met(r.integer(0), *k)) return;
                       const MemoryState s{r.toDouble(2), r.toDouble(3), r.toDouble(4), static_cast<int>(r.toInt(5)),
                                           r.toDouble(6)};
                       const double p = recallAt(s, when, params[code(*k)]);
                       // Bins are 0.05 wide: 0.93 goes to bin 18. A prediction of exactly 1 would
                       // give 20, so it is held in the last bin.
                       Bin& b = bins[std::min<size_t>(19, static_cast<size_t>(p * 20))];
                       b.predicted += p;
                       b.actual += learner.recall(r.integer(0), *k, when);
                       ++b.n;
                       ++total;
                   });
    // No pairs means nothing to divide by; the figure is then 0.
    if (!total) return 0;
    // A bin of 10 pairs with sums of 8.5 predicted and 8.0 actual is off by 0.05 on average and
    // adds 10 * 0.0025 = 0.025.
    double sum = 0;
    for (const Bin& b : bins)
        if (b.n) sum += static_cast<double>(b.n) * std::pow((b.predicted - b.actual) / static_cast<double>(b.n), 2);
    return std::sqrt(sum / static_cast<double>(total));
}

}  // namespace

// Changes the given database as it goes, so the caller passes a copy. Errors in a question or a
// day's end are counted in the result and the run goes on.
Result run(SorimoDatabase& db, const Config& config, const std::function<void(const SoakRow&)>& onRow) {
    Result result;
    std::unique_ptr<Learner> learnerOwned = makeLearner(config.learner, config.seed);
    Learner& learner = *learnerOwned;
    // Apart from the learner's generator, so the number of draws the engine makes does not change
    // how the learner answers.
    std::mt19937_64 engineRandom(config.seed * 7 + 1);
    setRandomSource([&] { return engineRandom(); });
    double now = 1'767'254'400.0;  // a morning; every day starts 24 hours later
    // The engine reads this variable through the reference, so moving now is what makes time pass
    // for it.
    setTimeSource([&] { return now; });
    const double start = now;

    for (int day = 1; day <= config.days; ++day) {
        // Set from the start and not from where yesterday ended, so a long day does not push the
        // next one back. At 20 seconds a step, a day holds 4,320 steps before it would run into
        // the following one.
        now = start + (day - 1) * kDay;
        std::vector<double> prepareMs, markMs;
        std::vector<std::int64_t> avoid;
        std::int64_t reviews = 0, newItems = 0, practice = 0;
        // A quiz that is all caught up passes the rest of its share on to the
        // next quiz with work in it, as a person would; the last one goes on
        // with "Keep practising".
        int carried = 0;
        for (const Quiz& quiz : kQuizzes) {
            const bool lastQuiz = &quiz == &kQuizzes[std::size(kQuizzes) - 1];
            // Rounded, with one question at the least: a budget of 5 gives the 0.05 quiz 0.25, so
            // 1. What the quiz before left over comes on top.
            const int count = std::max(1, static_cast<int>(std::lround(config.dailyBudget * quiz.share))) + carried;
            carried = 0;
            const KnowledgeType knowledge = knowledgeTypeOf(quiz.type);
            std::optional<std::int64_t> session;
            // Another quiz asks other items, so ids from the last one must not block any here.
            avoid.clear();
            QuestionPolicy policy;
            policy.choice = config.scheduler == Scheduler::spaced ? QuestionChoice::spaced : QuestionChoice::adaptive;
            policy.spaced.targetRecall = config.targetRecall;
            // New items shown on a card, asked a few questions later.
            std::vector<std::pair<std::int64_t, int>> shownItems;
            for (int i = 0; i < count; ++i) {
                // Moves before the try, so a question that throws still uses its 20 seconds.
                now += 20;
                try {
                    std::int64_t item = 0;
                    std::vector<std::int64_t> others;
                    if (config.scheduler != Scheduler::uniform) {
                        // The policy lives through the whole quiz; without this, an item forced
                        // for one question would be forced again for the next.
                        policy.forcedItem.reset();
                        // Items join with a rising index, so looking at the front is enough. A
                        // card shown at i = 4 is asked at 7, or at the first step after it.
                        if (!shownItems.empty() && shownItems.front().second <= i) {
                            policy.forcedItem = shownItems.front().first;
                            shownItems.erase(shownItems.begin());
                        }
                        // Set after the removal above, so the item being asked now no longer
                        // counts as waiting.
                        policy.shownNotAsked = static_cast<std::int64_t>(shownItems.size());
                        // The clock runs over the second and third attempts below too, so the
                        // figure is the wait until there is a question.
                        auto t0 = std::chrono::steady_clock::now();
                        PreparedQuestion q = prepareQuestion(db, {quiz.type}, true, DictLocale::en, avoid, session, policy);
                        if (q.caughtUp() && !shownItems.empty()) {
                            // A card's item waits: it is asked now.
                            policy.forcedItem = shownItems.front().first;
                            shownItems.erase(shownItems.begin());
                            policy.shownNotAsked = static_cast<std::int64_t>(shownItems.size());
                            q = prepareQuestion(db, {quiz.type}, true, DictLocale::en, avoid, session, policy);
                        }
                        if (q.caughtUp() && !lastQuiz) {
                            // With 25 questions planned and i at 10, the next quiz gets 15 more.
                            // The loop ends before this attempt's time is recorded.
                            carried = count - i;
                            break;
                        }
                        if (q.caughtUp()) {
                            // "All caught up": the learner goes on with "Keep practising".
                            policy.choice = QuestionChoice::adaptive;
                            // The adaptive choice stays for the rest of this last quiz, so its
                            // remaining answers count as practice and not as reviews.
                            q = prepareQuestion(db, {quiz.type}, true, DictLocale::en, avoid, session, policy);
                        }
                        prepareMs.push_back(ms(std::chrono::steady_clock::now() - t0));
                        session = q.sessionId;
                        item = q.item.id();
                        if (q.newItem()) {
                            // The card: studied now, asked three questions later.
                            learner.shown(item, knowledge, now);
                            shownItems.push_back({item, i + 3});
                            avoid.push_back(item);
                            if (avoid.size() > kAvoidRecent) avoid.erase(avoid.begin());
                            ++newItems;
                            // A card takes up one step of the budget but records no answer.
                            continue;
                        }
                        // Reviews are answers under the spaced choice; the adaptive scheduler's
                        // answers all count as practice.
                        if (config.scheduler == Scheduler::spaced && policy.choice == QuestionChoice::spaced) ++reviews;
                        else ++practice;
                        // The other choices on offer, from which a wrong answer can be picked.
                        for (const ItemData& a : q.answers)
                            if (a.id() != item) others.push_back(a.id());
                    } else {
                        // This path does not call prepareQuestion, which hands back a session on
                        // the other one, so it opens its own at the first question.
                        if (!session) session = ensureSession(db, itemTypeOf(quiz.type), {quiz.type}, std::nullopt);
                        auto t0 = std::chrono::steady_clock::now();
                        auto items = getViewForTestType(db, quiz.type, true).getEnabledItemsAndScores();
                        prepareMs.push_back(ms(std::chrono::steady_clock::now() - t0));
                        // With fewer than two items the step passes without a question; the time
                        // of the read is already recorded.
                        if (items.size() < 2) continue;
                        std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
                        item = items[pick(learner.rng())].id;
                        std::int64_t other = items[pick(learner.rng())].id;
                        // The two picks can fall on the same item, and then there is no wrong item
                        // to name.
                        if (other != item) others.push_back(other);
                        ++practice;
                    }
                    avoid.push_back(item);
                    if (avoid.size() > kAvoidRecent) avoid.erase(avoid.begin());

                    // Read before anything is recorded: the draw, the certainty and the learner's
                    // own rating all use the recall from before this study.
                    const double p = learner.recall(item, knowledge, now);
                    bool right = learner.draw(p);
                    // Knowing the strokes is not enough: the drawing must also pass the matcher. A
                    // failed draw skips the drawing.
                    if (right && knowledge == KnowledgeType::strokes) right = drawGlyph(db, item, learner.rng());
                    // Right with a recall of 0.5 answers maybe, right with 0.8 answers sure.
                    Certainty certainty = right ? (p < 0.65 ? Certainty::maybe : Certainty::sure) : Certainty::dontKnow;
                    std::optional<std::int64_t> wrong;
                    // About half of the misses name a wrong item; the others leave it empty, as
                    // when no choice was made.
                    if (!right && !others.empty() && learner.draw(0.5))
                        wrong = others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(learner.rng())];
                    auto t0 = std::chrono::steady_clock::now();
                    markAnswer(db, quiz.type, true, *session, item, certainty, wrong);
                    markMs.push_back(ms(std::chrono::steady_clock::now() - t0));
                    // After markAnswer, so an answer whose recording throws leaves the learner's
                    // memory as it was.
                    learner.answered(item, knowledge, right, p, now);
                } catch (const std::exception& e) {
                    ++result.errors;
                    // The count goes on, but the first 20 texts are enough to keep; a fault on
                    // every question would otherwise fill the memory.
                    if (result.errorTexts.size() < 20) result.errorTexts.push_back(e.what());
                }
            }
        }
        // The day's end, as leaving a quiz does.
        try {
            std::vector<TestType> types;
            for (const Quiz& q : kQuizzes) types.push_back(q.type);
            // The order counts: the snapshots come before advance, so items enabled tonight are
            // not in today's figures. A throw in any step skips the steps after it for this day.
            takeSnapshotsForTestTypes(db, types);
            commitAllSessions(db);
            advance(db, TestType::kanjiToMeaning, "kanjis");
            advance(db, TestType::wordToMeaning, "words");
            // The learner's own fit, in the background of a day's end (as the app runs it after a quiz).
            if (config.scheduler == Scheduler::spaced && config.personalFit)
                for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes})
                    refitIfDue(db.sql, k);
        } catch (const std::exception& e) {
            ++result.errors;
            if (result.errorTexts.size() < 20) result.errorTexts.push_back(e.what());
        }
        std::int64_t met = 0, learned = 0;
        // Noon-like and fixed, 12 hours after the day's start, so the days compare whatever the
        // number of questions. now itself is not moved.
        const double evening = start + (day - 1) * kDay + 12 * 3600;
        result.recallByDay.push_back(learner.meanRecall(evening, &met, &learned));
        result.learnedByDay.push_back(learned);
        result.metByDay.push_back(met);

        // With reportEvery 7 and 30 days the rows are for 7, 14, 21, 28 and 30, plus the extra
        // days. reportEvery must not be 0.
        const bool report = day % config.reportEvery == 0 || day == config.days ||
                            std::find(config.extraReportDays.begin(), config.extraReportDays.end(), day) !=
                                config.extraReportDays.end();
        if (!report) continue;
        SoakRow row;
        row.day = day;
        row.answers = db.sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0);
        // Pages times page size: 3,000 pages of 4,096 bytes make 12,288,000.
        row.fileBytes = db.sql.scalarInt("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size").value_or(0);
        row.prepareP50 = percentile(prepareMs, 0.5);
        row.prepareP99 = percentile(prepareMs, 0.99);
        row.markP50 = percentile(markMs, 0.5);
        row.markP99 = percentile(markMs, 0.99);
        std::vector<double> statsMs;
        // With five timings the median is the third and the 99th percentile the slowest.
        for (int i = 0; i < 5; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            statsQuery(db);
            statsMs.push_back(ms(std::chrono::steady_clock::now() - t0));
        }
        row.statsP50 = percentile(statsMs, 0.5);
        row.statsP99 = percentile(statsMs, 0.99);
        // -1 tells a failed count apart from no open sessions.
        row.openSessions = db.sql.scalarInt("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL").value_or(-1);
        row.errors = result.errors;
        auto check = db.sql.rows("PRAGMA integrity_check");
        // SQLite answers with the single text ok when it finds nothing; anything else is a list of
        // problems.
        row.integrityOk = !check.empty() && check[0][0].isText() && check[0][0].textValue() == "ok";
        row.meanRecall = result.recallByDay.back();
        row.itemsMet = met;
        row.learned = learned;
        row.enabledKanji = db.sql.scalarInt("SELECT COUNT(*) FROM kanjis WHERE enabled = 1").value_or(0);
        row.enabledWords = db.sql.scalarInt("SELECT COUNT(*) FROM words WHERE enabled = 1").value_or(0);
        // Uses the same moment as the mean recall above, so both figures describe one state of the
        // learner.
        if (config.scheduler == Scheduler::spaced) row.calibrationRmse = calibrationRmse(db, learner, evening);
        row.reviews = reviews;
        row.newItems = newItems;
        row.practice = practice;
        result.rows.push_back(row);
        // The callback may be empty; the rows are in the result either way.
        if (onRow) onRow(row);
    }
    if (config.scheduler == Scheduler::spaced)
        for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes}) {
            const ReviewLog log = loadReviewLog(db.sql, k);
            const MemoryParameters inUse = memoryParametersFor(db.sql, k);
            // Both sets of parameters are scored on the same held-out part of the log, so a
            // difference comes from the parameters and not from the reviews.
            const PredictionScores before = scorePredictions(log, MemoryParameters::defaults(), LogPart::heldOut);
            const PredictionScores after = scorePredictions(log, inUse, LogPart::heldOut);
            FitFigures f;
            f.knowledge = k == KnowledgeType::reading ? "reading" : k == KnowledgeType::meaning ? "meaning" : "strokes";
            // Over the whole log, unlike the held-out count on the next line.
            f.reviews = scorePredictions(log, inUse).reviews;
            f.heldOutReviews = after.reviews;
            f.defaultLogLoss = before.logLoss, f.defaultRmse = before.rmse;
            f.fittedLogLoss = after.logLoss, f.fittedRmse = after.rmse;
            // Told from the values themselves: parameters that equal the defaults in both fields
            // count as not fitted.
            f.fitted = !(inUse.w == MemoryParameters::defaults().w && inUse.timeScale == MemoryParameters::defaults().timeScale);
            result.fit.push_back(f);
        }
    // Both sources refer to locals of this function, so they must be released before it returns or
    // the next call to the engine would read dead variables.
    setTimeSource(nullptr);
    setRandomSource(nullptr);
    // Taken last, when the day's ends and refits have all been written.
    result.digest = digestOf(db);
    return result;
}

}  // namespace sorimo::sim
