// Question preparation and answer recording on the real dictionary.
//   build/bin/engine_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>
#include <random>

#include "engine/Answers.h"
#include "bench/BenchSupport.h"
#include "engine/LearningDbView.h"
#include "engine/MemoryFit.h"
#include "engine/Question.h"
#include "engine/Selection.h"
#include "engine/Sessions.h"
#include "engine/SpacedReview.h"

using namespace sorimo;

namespace {

// Made on the first call and kept until the process ends, so a filtered run that needs no such
// copy does not pay for it. What one benchmark writes here, enabled flags and answers alike, is
// still there for the next.
bench::DictionaryCopy& dictionary() {
    static bench::DictionaryCopy copy;
    return copy;
}

// Sets the words table alone; kana and kanji keep the enabled flags the dictionary came with.
void setAllWords(bool all) {
    SorimoDatabase& db = dictionary().db();
    // Both branches write a value to every row, so the outcome does not depend on which benchmark
    // ran before. A word without a level falls to ELSE and is switched off.
    if (all) db.sql.exec("UPDATE words SET enabled = 1");
    else db.sql.exec("UPDATE words SET enabled = CASE WHEN jlpt_level = 5 THEN 1 ELSE 0 END");
    // Into the main file: reads through a large write-ahead log would be measured otherwise.
    db.sql.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Every answer made so far gives items scores, as in real use after a while.
void prepareOn(benchmark::State& state, SorimoDatabase& db, TestType type) {
    // Empty for the first question. The id that comes back goes into the next call, so the loop
    // measures questions inside a running session and not a session start each time.
    std::optional<std::int64_t> session;
    std::vector<std::int64_t> avoid;
    for (auto _ : state) {
        PreparedQuestion q = prepareQuestion(db, {type}, true, DictLocale::en, avoid, session);
        session = q.sessionId;
        avoid.push_back(q.item.id());
        // A sliding window of the last five items: after the sixth question the first one drops
        // out and may be asked again.
        if (avoid.size() > 5) avoid.erase(avoid.begin());
        // Hands the result to the library so the compiler cannot drop the work that made it.
        benchmark::DoNotOptimize(q);
    }
    // Counted after the loop, so it costs no measured time. The figure says how large the set was
    // that the time belongs to.
    state.counters["enabled"] = static_cast<double>(
        getViewForTestType(db, type, true).getEnabledItemsAndScores().size());
}

void scanOn(benchmark::State& state, SorimoDatabase& db, TestType type) {
    // Built once outside the loop: the time is that of reading items and scores, without building
    // the view.
    LearningDbView view = getViewForTestType(db, type, true);
    for (auto _ : state) benchmark::DoNotOptimize(view.getEnabledItemsAndScores());
}

void markOn(benchmark::State& state, SorimoDatabase& db) {
    // markAnswer needs a session id, so one is opened before timing starts.
    std::int64_t session = ensureSession(db, ItemType::word, {TestType::wordToMeaning}, std::nullopt);
    // Needs at least one enabled word, as the loop takes indexes modulo the number of rows. With
    // 200 rows the answers are spread over many items before one comes round again.
    auto ids = db.sql.rows("SELECT id FROM words WHERE enabled = 1 LIMIT 200");
    size_t i = 0;
    for (auto _ : state) {
        std::int64_t id = ids[i++ % ids.size()][0].intValue();
        // i has already moved on, so the wrong item lies eight rows after the asked one: row 0
        // goes with row 8, and with 200 rows row 195 wraps round to row 3.
        std::int64_t wrong = ids[(i + 7) % ids.size()][0].intValue();
        benchmark::DoNotOptimize(
            markAnswer(db, TestType::wordToMeaning, true, session, id, Certainty::dontKnow, wrong));
    }
}

void swapOn(benchmark::State& state, SorimoDatabase& db) {
    // One answer is recorded before timing and then swapped to and fro, so the loop adds no
    // further answers.
    std::int64_t session = ensureSession(db, ItemType::word, {TestType::wordToMeaning}, std::nullopt);
    auto ids = db.sql.rows("SELECT id FROM words WHERE enabled = 1 LIMIT 2");
    // Needs two enabled words: one asked, one chosen by mistake.
    std::int64_t item = ids[0][0].intValue(), wrong = ids[1][0].intValue();
    MarkAnswerResult r = markAnswer(db, TestType::wordToMeaning, true, session, item, Certainty::dontKnow, wrong);
    // Carries what markAnswer returned, so the swap has the values of that very answer to work
    // from.
    SwapInput in = swapInputFor(TestType::wordToMeaning, Certainty::dontKnow, item, wrong, r);
    for (auto _ : state) {
        swapLastAnswer(db, in);
        // The database has just changed direction, so the flag must follow. Without this the next
        // pass would describe a state the answer is no longer in.
        in.swapped = !in.swapped;
    }
}

void prepare(benchmark::State& state, TestType type, bool allWords) {
    // Stays outside the timed loop, but the library may call the whole function several times
    // while it looks for an iteration count, so the update and checkpoint can run more than once
    // per result.
    setAllWords(allWords);
    prepareOn(state, dictionary().db(), type);
}

void scan(benchmark::State& state, TestType type, bool allWords) {
    setAllWords(allWords);
    scanOn(state, dictionary().db(), type);
}

// The last argument reaches the words table alone. For the hiragana and kanji types false does not
// choose their items; it leaves the words in the same state whatever ran before.
void BM_PrepareHiraganaReading(benchmark::State& s) { prepare(s, TestType::hiraganaToRomaji, false); }
void BM_ScanHiraganaReading(benchmark::State& s) { scan(s, TestType::hiraganaToRomaji, false); }
void BM_PrepareN5Words(benchmark::State& s) { prepare(s, TestType::wordToMeaning, false); }
void BM_ScanN5Words(benchmark::State& s) { scan(s, TestType::wordToMeaning, false); }
void BM_PrepareAllWords(benchmark::State& s) { prepare(s, TestType::wordToMeaning, true); }
void BM_ScanAllWords(benchmark::State& s) { scan(s, TestType::wordToMeaning, true); }
void BM_PrepareKanjiComposition(benchmark::State& s) { prepare(s, TestType::kanjiComposition, false); }

void BM_MarkAnswer(benchmark::State& state) {
    setAllWords(false);
    markOn(state, dictionary().db());
}

void BM_SwapLastAnswer(benchmark::State& state) {
    setAllWords(false);
    swapOn(state, dictionary().db());
}

// The same steps on dictionaries of 30,000, 100,000 and 200,000 words, all
// enabled (the real words and shifted copies of them): the scan should grow
// with the enabled set and the rest stay flat.
SorimoDatabase& scaled(std::int64_t words) {
    // One copy per size, kept until exit. The four scale benchmarks share it, so answers marked by
    // one are in the tables the next one reads.
    static std::map<std::int64_t, std::unique_ptr<bench::DictionaryCopy>> copies;
    auto& copy = copies[words];
    // The lookup above puts in a null pointer for a new size, so this builds the copy once. If
    // building throws, the entry stays null and the next call tries again.
    if (!copy)
        copy = std::make_unique<bench::DictionaryCopy>([words](SQLiteDatabase& sql) { bench::resizeWords(sql, words); });
    // The reference stays good when other sizes are added: the map owns the copy through a pointer
    // and nothing is erased.
    return copy->db();
}
// range(0) is the word count given by the SCALES arguments below.
void BM_ScaleScan(benchmark::State& s) { scanOn(s, scaled(s.range(0)), TestType::wordToMeaning); }
void BM_ScalePrepare(benchmark::State& s) { prepareOn(s, scaled(s.range(0)), TestType::wordToMeaning); }
void BM_ScaleMarkAnswer(benchmark::State& s) { markOn(s, scaled(s.range(0))); }
void BM_ScaleSwapLastAnswer(benchmark::State& s) { swapOn(s, scaled(s.range(0))); }

// Years of use: every word enabled and answered in both word knowledge types,
// every kanji in all three (about 70,000 score rows).
SorimoDatabase& scored() {
    // The lambda fills the copy once, when the static is first reached; later calls return the
    // same database with whatever was written since.
    static bench::DictionaryCopy copy([](SQLiteDatabase& sql) {
        sql.exec("UPDATE words SET enabled = 1");
        // No column list, so the values must stand in the table's own column order. The remainders
        // spread the scores without random numbers: id 23 gets 0.3 and 2/7 (about 0.286), the same
        // on every run.
        for (int type : {1, 2})
            sql.exec("INSERT INTO item_scores SELECT id, ?, (id % 10) / 10.0, (id % 7) / 7.0, 1700000000 + id % 100000 "
                     "FROM words",
                     {std::int64_t(type)});
        for (int type : {1, 2, 3})
            sql.exec("INSERT INTO item_scores SELECT id, ?, 0.5, 0.5, 1700000000 + id FROM kanjis", {std::int64_t(type)});
    });
    return copy.db();
}
void BM_ScanAllWordsScored(benchmark::State& s) { scanOn(s, scored(), TestType::wordToMeaning); }
void BM_PrepareAllWordsScored(benchmark::State& s) { prepareOn(s, scored(), TestType::wordToMeaning); }

// The same years under spaced review: every word and kanji also has a memory
// (stabilities from a day to a year, a tenth of them due now), and a fortnight
// of answers gives the usual day.
SorimoDatabase& remembered() {
    static bench::DictionaryCopy copy([](SQLiteDatabase& sql) {
        sql.exec("UPDATE words SET enabled = 1");
        // Read once, so all ages below count from one moment. Because they are relative to the
        // real clock, the share of due items does not drift with the date of the run.
        const double now = static_cast<double>(std::time(nullptr));
        // The inserts into memory_states below need this to have run first.
        sql.exec(kMemoryStatesTable);
        // Worked through for id 370: the stability is 1 + 5 = 6 days and the last review 79 days
        // ago, so it is long due. Id 100 has 101 days of stability and was reviewed 3 days ago, so
        // it is not.
        for (int type : {1, 2}) {
            sql.exec("INSERT INTO item_scores SELECT id, ?, (id % 10) / 10.0, (id % 7) / 7.0, 1700000000 + id % 100000 "
                     "FROM words",
                     {std::int64_t(type)});
            // Reviewed (id % 97) days ago with a stability of 1 + (id % 365)
            // days: those whose elapsed days pass their interval are due.
            sql.exec("INSERT INTO memory_states SELECT id, ?, 1 + id % 365, 5.0, ? - (id % 97) * 86400.0, 4, ? - 400 * "
                     "86400.0 FROM words",
                     {std::int64_t(type), now, now});
        }
        for (int type : {1, 2, 3})
            sql.exec("INSERT INTO item_scores SELECT id, ?, 0.5, 0.5, 1700000000 + id FROM kanjis", {std::int64_t(type)});
        // The answers below point at session 1, so it goes in first. It runs from fifteen days ago
        // to one day ago and has an end time, so it is not an open session.
        sql.exec("INSERT INTO sessions (id, item_type, test_types, start_time, end_time, item_count, correct_count, "
                 "unique_item_count) VALUES (1, 4, '15', ? - 15 * 86400, ? - 86400, 0, 0, 0)",
                 {now, now});
        // 2,100 answers, 150 to a day: i / 150 is 0 for the first 150, which lie one day back, and
        // 13 for the last, fourteen days back. Each answer gets an item id of its own.
        for (int i = 0; i < 14 * 150; ++i)
            sql.exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, time) "
                     "VALUES (1, 15, ?, NULL, 2, ?)",
                     {std::int64_t(1000000 + i), static_cast<std::int64_t>(now) - 86400 * (1 + i / 150)});
    });
    return copy.db();
}
// The loop of prepareOn with the spaced choice. No answer is recorded, so the time is that of
// choosing and preparing alone.
void spacedOn(benchmark::State& state, SorimoDatabase& db, TestType type) {
    QuestionPolicy policy;
    policy.choice = QuestionChoice::spaced;
    std::optional<std::int64_t> session;
    std::vector<std::int64_t> avoid;
    std::int64_t due = 0;
    for (auto _ : state) {
        PreparedQuestion q = prepareQuestion(db, {type}, true, DictLocale::en, avoid, session, policy);
        session = q.sessionId;
        // Keeps the last count seen; it stays 0 if no question carries spaced figures.
        if (q.spaced) due = q.spaced->due;
        // The item is read only when there is a question to ask; a caught-up result leaves the
        // window as it was.
        if (!q.caughtUp()) avoid.push_back(q.item.id());
        if (avoid.size() > 5) avoid.erase(avoid.begin());
        benchmark::DoNotOptimize(q);
    }
    state.counters["due"] = static_cast<double>(due);
}
void BM_PrepareAllWordsSpaced(benchmark::State& s) { spacedOn(s, remembered(), TestType::wordToMeaning); }
// A question and its answer, as in a quiz: each answer moves one item's
// scores and memory, and the next choice must see it.
void BM_AnswerAndPrepareAllWordsSpaced(benchmark::State& state) {
    // Shares its database with BM_PrepareAllWordsSpaced, and its answers stay there, so a later
    // repetition starts with more reviews than the first.
    SorimoDatabase& db = remembered();
    QuestionPolicy policy;
    policy.choice = QuestionChoice::spaced;
    std::optional<std::int64_t> session;
    std::vector<std::int64_t> avoid;
    for (auto _ : state) {
        PreparedQuestion q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, avoid, session, policy);
        session = q.sessionId;
        // A caught-up pass still counts as an iteration, though it records no answer. The session
        // is kept first, so the next pass goes on in it.
        if (q.caughtUp()) continue;
        markAnswer(db, TestType::wordToMeaning, true, *session, q.item.id(), Certainty::sure, std::nullopt);
        avoid.push_back(q.item.id());
        if (avoid.size() > 5) avoid.erase(avoid.begin());
    }
}
void BM_AnswerAndPrepareAllWordsScored(benchmark::State& state) {
    // The same question and answer loop on the default policy, to set beside the spaced one. It
    // has no caught-up case to handle.
    SorimoDatabase& db = scored();
    std::optional<std::int64_t> session;
    std::vector<std::int64_t> avoid;
    for (auto _ : state) {
        PreparedQuestion q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, avoid, session);
        session = q.sessionId;
        markAnswer(db, TestType::wordToMeaning, true, *session, q.item.id(), Certainty::sure, std::nullopt);
        avoid.push_back(q.item.id());
        if (avoid.size() > 5) avoid.erase(avoid.begin());
    }
}

// The personal fit on a log of 100,000 reviews (12,500 items reviewed eight
// times by a learner who forgets faster than the defaults), as the app runs
// it in the background after a quiz.
void BM_FitMemory100kReviews(benchmark::State& state) {
    // The learner the log is drawn from: the defaults with two values changed. The fit is given
    // the answers alone, not these parameters.
    MemoryParameters truth;
    truth.w[2] = 1.0;
    truth.timeScale = 0.5;
    // A fixed seed, so repeated runs fit the same log.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    ReviewLog log;
    for (std::int64_t item = 1; item <= 12'500; ++item) {
        ReviewHistory h{item, {}};
        std::optional<MemoryState> s;
        // Items start 30 seconds apart; the last of them starts 375,000 seconds, a little over
        // four days, after the base time.
        double t = 1'700'000'000.0 + static_cast<double>(item) * 30;
        for (int n = 0; n < 8; ++n) {
            // The recall must come from the state before this review. A first meeting has no state
            // and is rated Good without a draw.
            const double r = s ? recallAt(*s, t, truth) : 0.0;
            // With a recall of 0.9 about 72 % of the reviews come out Good, 18 % Hard and 10 %
            // Again.
            const Rating g = !s ? Rating::good : unit(rng) < r ? (unit(rng) < 0.2 ? Rating::hard : Rating::good)
                                                               : Rating::again;
            h.events.push_back({t, g});
            s = afterReview(s, g, t, truth);
            // The next review falls at 0.5 to 1.5 times the interval for 90 % recall, and a day
            // later at the least. An interval of 10 days gives a gap of 5 to 15, so the log holds
            // early and late reviews.
            t += std::max(1.0, intervalDays(s->stability, 0.9, truth) * (0.5 + unit(rng))) * 86'400.0;
        }
        log.push_back(std::move(h));
    }
    bool kept = false;
    std::int64_t reviews = 0;
    for (auto _ : state) {
        auto report = fitMemoryParameters(log);
        // No report counts as not kept, and the review count below then keeps its earlier value.
        kept = report && report->better;
        if (report) reviews = report->fittedHeldOut.reviews;
        benchmark::DoNotOptimize(report);
    }
    state.counters["kept"] = kept ? 1 : 0;
    // Scores the whole log with the defaults for its count of scored reviews; it runs after the
    // loop and is not timed.
    state.counters["scored"] = static_cast<double>(scorePredictions(log, MemoryParameters::defaults()).reviews);
    state.counters["held_out"] = static_cast<double>(reviews);
}

// One keystroke in the word screen's search with no tab chosen (every word in
// the list): the rows that match, at most 200, as the screen shows them.
void search(benchmark::State& state, const char* text) {
    SorimoDatabase& db = dictionary().db();
    for (auto _ : state)
        benchmark::DoNotOptimize(searchSelectionItems(db, SelectionTable::word, std::nullopt, DictLocale::en, text));
}
// The four searches go from a single letter to a whole English word, kana text and letters chosen
// to match nothing.
void BM_SearchWordsW(benchmark::State& s) { search(s, "w"); }
void BM_SearchWordsWater(benchmark::State& s) { search(s, "water"); }
void BM_SearchWordsMizu(benchmark::State& s) { search(s, "みず"); }
void BM_SearchWordsNoMatch(benchmark::State& s) { search(s, "qqqqz"); }
// The word screen's list with no search: every word.
void BM_ListAllWords(benchmark::State& state) {
    SorimoDatabase& db = dictionary().db();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadSelectionItems(db, SelectionTable::word, std::nullopt, DictLocale::en));
}

}  // namespace

BENCHMARK(BM_SearchWordsW)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWordsWater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWordsMizu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWordsNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAllWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanHiraganaReading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareHiraganaReading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanN5Words)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareN5Words)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanAllWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareAllWords)->Unit(benchmark::kMicrosecond);
// Benchmarks run in the order registered here, so the scan and the question on scored() read its
// rows before the answering benchmark adds to them. The spaced pair below keeps the same order.
BENCHMARK(BM_ScanAllWordsScored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareAllWordsScored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerAndPrepareAllWordsScored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareAllWordsSpaced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerAndPrepareAllWordsSpaced)->Unit(benchmark::kMicrosecond);
// One pass, set by hand: otherwise the library could call the function again to find a count and
// build the log anew each time.
BENCHMARK(BM_FitMemory100kReviews)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrepareKanjiComposition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwapLastAnswer)->Unit(benchmark::kMicrosecond);

// Begins with an arrow because it is pasted onto the registration chain. Each Arg makes a separate
// run.
#define SCALES ->Arg(30000)->Arg(100000)->Arg(200000)
// All three sizes of one benchmark run before the next begins, so the three copies exist side by
// side. The scan comes before the benchmarks that write answers.
BENCHMARK(BM_ScaleScan)->Unit(benchmark::kMillisecond) SCALES;
BENCHMARK(BM_ScalePrepare)->Unit(benchmark::kMillisecond) SCALES;
BENCHMARK(BM_ScaleMarkAnswer)->Unit(benchmark::kMicrosecond) SCALES;
BENCHMARK(BM_ScaleSwapLastAnswer)->Unit(benchmark::kMicrosecond) SCALES;


