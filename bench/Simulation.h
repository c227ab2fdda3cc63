#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/SorimoDatabase.h"

// A simulated learner living days of study through the engine itself (its
// clock and random source injected), on a copy of the real dictionary.
//
// Memory model: every item and knowledge pair has a stability S (days) and a
// difficulty d (fixed per pair, uniform in [0.7, 1.5)). Recall after t days
// since the last review is exp(-t / S). Never studied: recall 0. Seeing the
// answer (a first meeting or a miss) sets S to 1 / d days (half that after a
// miss) at the least; a success multiplies S by 2.5 / d, a miss by 0.4. The learner
// answers right with the recall probability at the moment of the question;
// "Not sure" when the recall is below 0.65 and the answer right.
namespace sorimo::sim {

enum class Scheduler { sorimo, uniform };

struct Config {
    int days = 365;
    int dailyBudget = 150;  // answers a day, across the quizzes
    std::uint64_t seed = 1;
    Scheduler scheduler = Scheduler::sorimo;
    int reportEvery = 30;
    // Days whose soak figures are reported besides every `reportEvery`-th.
    std::vector<int> extraReportDays = {1};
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
    std::int64_t learned = 0;     // pairs with recall >= 0.9 at the day's end
    std::int64_t enabledKanji = 0, enabledWords = 0;
};

struct Result {
    std::vector<SoakRow> rows;
    std::vector<double> recallByDay;   // mean recall at each day's end
    std::vector<std::int64_t> learnedByDay;
    std::int64_t errors = 0;
    std::vector<std::string> errorTexts;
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
