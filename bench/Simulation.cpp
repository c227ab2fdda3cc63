#include "bench/Simulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "engine/Answers.h"
#include "engine/Clock.h"
#include "engine/LearningDbView.h"
#include "engine/Question.h"
#include "engine/Sessions.h"
#include "strokes/StrokeGeometry.h"

namespace sorimo::sim {

namespace {

constexpr double kDay = 86'400.0;
constexpr double kFirstStability = 1.0, kGrowth = 2.5, kLapse = 0.4, kMinStability = 0.3;

struct Memory {
    double stability = 0;  // days; 0: never studied
    double last = 0;       // time of the last review
    double difficulty = 1;
};

struct Quiz {
    TestType type;
    double share;  // of the daily budget
};

const Quiz kQuizzes[] = {{TestType::hiraganaToRomaji, 0.20},
                         {TestType::katakanaToRomaji, 0.15},
                         {TestType::hiraganaDrawing, 0.05},
                         {TestType::kanjiToMeaning, 0.25},
                         {TestType::wordToMeaning, 0.35}};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())) - 1));
    return v[i];
}

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class Learner {
public:
    explicit Learner(std::uint64_t seed) : rng_(seed) {}

    double recall(std::int64_t item, KnowledgeType k, double now) {
        const Memory& m = memory(item, k);
        if (m.stability <= 0) return 0;
        return std::exp(-(now - m.last) / kDay / m.stability);
    }
    bool draw(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // After the answer is shown: a success strengthens, a miss weakens but the
    // answer seen is a fresh (short) memory.
    void review(std::int64_t item, KnowledgeType k, bool success, double now) {
        Memory& m = memory(item, k);
        if (m.stability <= 0) m.stability = kFirstStability / m.difficulty;
        else if (success) m.stability *= kGrowth / m.difficulty;
        else m.stability = std::max(kMinStability, m.stability * kLapse);
        m.stability = std::max(m.stability, kFirstStability / m.difficulty * (success ? 1.0 : 0.5));
        m.last = now;
    }
    double meanRecall(double now, std::int64_t* met, std::int64_t* learned) {
        double sum = 0;
        std::int64_t n = 0, good = 0;
        for (auto& [key, m] : memory_) {
            if (m.stability <= 0) continue;
            const double r = std::exp(-(now - m.last) / kDay / m.stability);
            sum += r;
            ++n;
            good += r >= 0.9;
        }
        if (met) *met = n;
        if (learned) *learned = good;
        return n ? sum / static_cast<double>(n) : 0;
    }
    std::mt19937_64& rng() { return rng_; }

private:
    Memory& memory(std::int64_t item, KnowledgeType k) {
        auto [it, made] = memory_.try_emplace({item, static_cast<int>(k)});
        if (made) {
            // A difficulty fixed by the pair, not by the order of meeting it.
            std::mt19937_64 pairRng(static_cast<std::uint64_t>(item) * 31 + static_cast<std::uint64_t>(k));
            it->second.difficulty = std::uniform_real_distribution<double>(0.7, 1.5)(pairRng);
        }
        return it->second;
    }
    std::mt19937_64 rng_;
    std::map<std::pair<std::int64_t, int>, Memory> memory_;
};

// The learner traces each stroke of the glyph along its own path with a
// little jitter, through the app's stroke matcher; true when all pass.
bool drawGlyph(SorimoDatabase& db, std::int64_t id, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> jitter(-2.0, 2.0);
    const std::vector<std::string> strokes = db.getStrokes(id);
    if (strokes.empty()) return true;
    for (const std::string& path : strokes) {
        Polyline drawn;
        for (const Polyline& l : parseSvgPath(path))
            for (Point p : samplePoints(l, 1.0)) drawn.push_back({p.x + jitter(rng), p.y + jitter(rng)});
        if (!strokeMatchesPath(drawn, 109.0, path)) return false;
    }
    return true;
}

// What the progress screen reads when it opens.
void statsQuery(SorimoDatabase& db) {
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
    if (enabled == 0 || s.good * 10 < enabled * 8) return;
    const std::string T(table);
    const std::string extra = T == "kanjis" ? " AND radical = 0" : "";
    auto next = db.sql.scalarInt("SELECT max(jlpt_level) FROM " + T + " WHERE enabled = 0 AND jlpt_level > 0" + extra);
    if (next) db.sql.exec("UPDATE " + T + " SET enabled = 1 WHERE jlpt_level = ?" + extra, {*next});
}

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
        if (db.sql.scalarInt(sql).value_or(-1) != 0) out.push_back(what);
    };
    check("SELECT COUNT(*) FROM session_items i WHERE NOT EXISTS (SELECT 1 FROM sessions s WHERE s.id = i.id_session)",
          "an answer whose session does not exist");
    check("SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR long_score NOT BETWEEN 0 AND 1",
          "a score outside 0..1");
    check("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL", "an open session");
    return out;
}

Result run(SorimoDatabase& db, const Config& config, const std::function<void(const SoakRow&)>& onRow) {
    Result result;
    Learner learner(config.seed);
    std::mt19937_64 engineRandom(config.seed * 7 + 1);
    setRandomSource([&] { return engineRandom(); });
    double now = 1'767'254'400.0;  // a morning; every day starts 24 hours later
    setTimeSource([&] { return now; });
    const double start = now;

    for (int day = 1; day <= config.days; ++day) {
        now = start + (day - 1) * kDay;
        std::vector<double> prepareMs, markMs;
        std::vector<std::int64_t> avoid;
        for (const Quiz& quiz : kQuizzes) {
            const int count = std::max(1, static_cast<int>(std::lround(config.dailyBudget * quiz.share)));
            const KnowledgeType knowledge = knowledgeTypeOf(quiz.type);
            std::optional<std::int64_t> session;
            avoid.clear();
            for (int i = 0; i < count; ++i) {
                now += 20;
                try {
                    std::int64_t item = 0;
                    std::vector<std::int64_t> others;
                    if (config.scheduler == Scheduler::sorimo) {
                        auto t0 = std::chrono::steady_clock::now();
                        PreparedQuestion q = prepareQuestion(db, {quiz.type}, true, DictLocale::en, avoid, session);
                        prepareMs.push_back(ms(std::chrono::steady_clock::now() - t0));
                        session = q.sessionId;
                        item = q.item.id();
                        for (const ItemData& a : q.answers)
                            if (a.id() != item) others.push_back(a.id());
                    } else {
                        if (!session) session = ensureSession(db, itemTypeOf(quiz.type), {quiz.type}, std::nullopt);
                        auto t0 = std::chrono::steady_clock::now();
                        auto items = getViewForTestType(db, quiz.type, true).getEnabledItemsAndScores();
                        prepareMs.push_back(ms(std::chrono::steady_clock::now() - t0));
                        if (items.size() < 2) continue;
                        std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
                        item = items[pick(learner.rng())].id;
                        std::int64_t other = items[pick(learner.rng())].id;
                        if (other != item) others.push_back(other);
                    }
                    avoid.push_back(item);
                    if (avoid.size() > kAvoidRecent) avoid.erase(avoid.begin());

                    const double p = learner.recall(item, knowledge, now);
                    bool right = learner.draw(p);
                    if (right && knowledge == KnowledgeType::strokes) right = drawGlyph(db, item, learner.rng());
                    Certainty certainty = right ? (p < 0.65 ? Certainty::maybe : Certainty::sure) : Certainty::dontKnow;
                    std::optional<std::int64_t> wrong;
                    if (!right && !others.empty() && learner.draw(0.5))
                        wrong = others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(learner.rng())];
                    auto t0 = std::chrono::steady_clock::now();
                    markAnswer(db, quiz.type, true, *session, item, certainty, wrong);
                    markMs.push_back(ms(std::chrono::steady_clock::now() - t0));
                    learner.review(item, knowledge, right, now);
                } catch (const std::exception& e) {
                    ++result.errors;
                    if (result.errorTexts.size() < 20) result.errorTexts.push_back(e.what());
                }
            }
        }
        // The day's end, as leaving a quiz does.
        try {
            std::vector<TestType> types;
            for (const Quiz& q : kQuizzes) types.push_back(q.type);
            takeSnapshotsForTestTypes(db, types);
            commitAllSessions(db);
            advance(db, TestType::kanjiToMeaning, "kanjis");
            advance(db, TestType::wordToMeaning, "words");
        } catch (const std::exception& e) {
            ++result.errors;
            if (result.errorTexts.size() < 20) result.errorTexts.push_back(e.what());
        }
        std::int64_t met = 0, learned = 0;
        const double evening = start + (day - 1) * kDay + 12 * 3600;
        result.recallByDay.push_back(learner.meanRecall(evening, &met, &learned));
        result.learnedByDay.push_back(learned);

        const bool report = day % config.reportEvery == 0 || day == config.days ||
                            std::find(config.extraReportDays.begin(), config.extraReportDays.end(), day) !=
                                config.extraReportDays.end();
        if (!report) continue;
        SoakRow row;
        row.day = day;
        row.answers = db.sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0);
        row.fileBytes = db.sql.scalarInt("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size").value_or(0);
        row.prepareP50 = percentile(prepareMs, 0.5);
        row.prepareP99 = percentile(prepareMs, 0.99);
        row.markP50 = percentile(markMs, 0.5);
        row.markP99 = percentile(markMs, 0.99);
        std::vector<double> statsMs;
        for (int i = 0; i < 5; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            statsQuery(db);
            statsMs.push_back(ms(std::chrono::steady_clock::now() - t0));
        }
        row.statsP50 = percentile(statsMs, 0.5);
        row.statsP99 = percentile(statsMs, 0.99);
        row.openSessions = db.sql.scalarInt("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL").value_or(-1);
        row.errors = result.errors;
        auto check = db.sql.rows("PRAGMA integrity_check");
        row.integrityOk = !check.empty() && check[0][0].isText() && check[0][0].textValue() == "ok";
        row.meanRecall = result.recallByDay.back();
        row.itemsMet = met;
        row.learned = learned;
        row.enabledKanji = db.sql.scalarInt("SELECT COUNT(*) FROM kanjis WHERE enabled = 1").value_or(0);
        row.enabledWords = db.sql.scalarInt("SELECT COUNT(*) FROM words WHERE enabled = 1").value_or(0);
        result.rows.push_back(row);
        if (onRow) onRow(row);
    }
    setTimeSource(nullptr);
    setRandomSource(nullptr);
    result.digest = digestOf(db);
    return result;
}

}  // namespace sorimo::sim
