#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/SorimoDatabase.h"

// A simulated learner living days of study through the engine itself (its
// clock and random source injected), on a copy of the real dictionary. The
// scheduler under test only ever sees the answers, never the learner's hidden
// memory. Three learners (Learner.h in Simulation.cpp states their models):
//   fsrs         the FSRS-6 memory model with its default parameters, every
//                item with a hidden difficulty of its own;
//   exponential  recall exp(-t / S), S growing 2.5 / d on a success and
//                falling to 0.4 S on a miss, d per item in [0.7, 1.5);
//   actr         ACT-R declarative memory: activation from the sum of
//                decaying traces, each trace's decay rising with the
//                activation at its study (the spacing effect).
// Each learner answers right with its recall at the moment of the question,
// "Not sure" when that recall is below 0.65. Seeing the answer after a
// question, or a new item's card, is a study of the item.
namespace sorimo::sim {

enum class Scheduler { adaptive, spaced, uniform };
enum class LearnerKind { fsrs, exponential, actr };
const char* name(Scheduler s);
const char* name(LearnerKind l);

struct Config {
    int days = 365;
    int dailyBudget = 150;  // answers (and new items' cards) a day, across the quizzes
    std::uint64_t seed = 1;
    Scheduler scheduler = Scheduler::adaptive;
    LearnerKind learner = LearnerKind::exponential;
    int reportEvery = 30;
    // Days whose soak figures are reported besides every `reportEvery`-th.
    std::vector<int> extraReportDays = {1};
    double targetRecall = 0.9;  // spaced review
    bool personalFit = true;    // spaced review: the memory model fitted to the learner's log
};

struct SoakRow {
    int day = 0;
    std::int64_t answers = 0;
    std::int64_t fileBytes = 0;
    double prepareP50 = 0, prepareP99 = 0, markP50 = 0, markP99 = 0, statsP50 = 0, statsP99 = 0;  // ms
    std::int64_t openSessions = 0;
    std::int64_t errors = 0;
    bool integrityOk = false;
    double meanRecall = 0;        // over every pair the learner has met
    std::int64_t itemsMet = 0;
    std::int64_t learned = 0;     // pairs with recall >= 0.9 at the day's end ("known")
    // Spaced review: the app's predicted recall against the learner's, over 20 bins.
    std::optional<double> calibrationRmse;
    std::int64_t reviews = 0, newItems = 0, practice = 0;  // the day's answers: due, new, "Keep practising"
    std::int64_t enabledKanji = 0, enabledWords = 0;
};

// How the memory model predicts the run's own log on its held-out fifth of
// the items: the default parameters against those in use at the end (the
// learner's fit when one was kept).
struct FitFigures {
    std::string knowledge;  // "reading", "meaning", "strokes"
    std::int64_t reviews = 0, heldOutReviews = 0;
    double defaultLogLoss = 0, defaultRmse = 0, fittedLogLoss = 0, fittedRmse = 0;
    bool fitted = false;  // a fit is in use
};

struct Result {
    std::vector<SoakRow> rows;
    std::vector<double> recallByDay;   // mean recall at each day's end
    std::vector<std::int64_t> learnedByDay;  // "known": recall >= 0.9 at the day's end
    std::vector<std::int64_t> metByDay;
    std::int64_t errors = 0;
    std::vector<std::string> errorTexts;
    std::vector<FitFigures> fit;  // spaced review only
    // A digest of the learning tables at the end: equal for equal seeds.
    std::string digest;
};

// Runs the simulation on `db` (a private copy: it is written). `onRow` sees
// each soak row as it is made.
Result run(SorimoDatabase& db, const Config& config, const std::function<void(const SoakRow&)>& onRow = {});

// Checks that must hold of a file after any run: every logged answer's session
// exists, every score lies in 0..1, no session is left open. Empty when sound.
std::vector<std::string> invariantFailures(SorimoDatabase& db);

}  // namespace sorimo::sim
