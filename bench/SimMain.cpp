// sorimo-sim: simulated learners study every day on a copy of the real
// dictionary, each with each scheduler (same seeds), and the figures of what
// they know are written for comparison.
//   sorimo-sim [--learner fsrs|exponential|actr|all] [--scheduler adaptive|spaced|uniform|all]
//              [--days N] [--budget N] [--seed N] [--target R] [--fit on|off] [--out DIR]
// Writes, per run, soak-<learner>-<scheduler>.csv and recall-<learner>-<scheduler>.csv,
// and summary.json: {learner: {scheduler: {day: {known, mean_recall, items_met,
// calibration_rmse}}}} for days 30, 90, 180 and 365 (those the run reaches).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Simulation.h"
#include "storage/Memory.h"

using namespace sorimo;

namespace {

// The figures of one run on one summary day. calibration is set for spaced runs alone and becomes
// null in the JSON otherwise.
struct DayFigures {
    std::int64_t known = 0, met = 0;
    double meanRecall = 0;
    std::optional<double> calibration;
};

// Four decimals, so 0.98765 is written as 0.9877. The table, the CSV and the JSON share it and
// round alike.
std::string json(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

using Summary = std::map<std::string, std::map<std::string, std::map<int, DayFigures>>>;
// A day is summed up only if the run reported a row for it. Day 30 is not among the
// extraReportDays set in main, so it depends on config.reportEvery or on being the last day.
const std::vector<int> kSummaryDays = {30, 90, 180, 365};

// What a run without arguments does: three learners with three schedulers, written to the current
// directory. The config brings its own defaults.
struct Options {
    sim::Config config;
    std::filesystem::path out = ".";
    std::vector<sim::LearnerKind> learners = {sim::LearnerKind::fsrs, sim::LearnerKind::exponential,
                                              sim::LearnerKind::actr};
    std::vector<sim::Scheduler> schedulers = {sim::Scheduler::adaptive, sim::Scheduler::spaced,
                                              sim::Scheduler::uniform};
};

// The options, or nullopt (said on stderr) for one it does not know.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    // Options are read as pairs of name and value: argv[1] with argv[2], then argv[3] with
    // argv[4]. The bound keeps the value inside argv.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--days") o.config.days = std::atoi(v.c_str());
        else if (a == "--budget") o.config.dailyBudget = std::atoi(v.c_str());
        else if (a == "--seed") o.config.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--target") o.config.targetRecall = std::atof(v.c_str());
        else if (a == "--fit") o.config.personalFit = v != "off";
        else if (a == "--out") o.out = v;
        else if (a == "--learner" && v != "all") {
            // The list is emptied first, so a named learner replaces the defaults instead of
            // joining them. An unknown name leaves it empty, which is refused after the loop.
            o.learners.clear();
            for (auto l : {sim::LearnerKind::fsrs, sim::LearnerKind::exponential, sim::LearnerKind::actr})
                if (v == sim::name(l)) o.learners.push_back(l);
        } else if (a == "--scheduler" && v != "all") {
            // As for the learners, with one more spelling: sorimo also selects the adaptive
            // scheduler.
            o.schedulers.clear();
            for (auto s : {sim::Scheduler::adaptive, sim::Scheduler::spaced, sim::Scheduler::uniform})
                if (v == sim::name(s) || (v == "sorimo" && s == sim::Scheduler::adaptive)) o.schedulers.push_back(s);
        } else if (a != "--learner" && a != "--scheduler") {
            // The value all does not end up here: both list options are excluded above, and their
            // lists stay as they were.
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return std::nullopt;
        }
    }
    // Holds the rule main relies on: there is at least one learner and one scheduler to run.
    if (o.learners.empty() || o.schedulers.empty()) {
        std::fprintf(stderr, "unknown learner or scheduler\n");
        return std::nullopt;
    }
    return o;
}

// The widths and the order must match printSoakRow, or the columns no longer line up.
void printSoakHeader() {
    std::printf("%5s %8s %9s %8s %8s %8s %8s %8s %8s %5s %6s %5s %7s %7s %7s %6s %5s %5s %5s\n", "day", "answers",
                "file MB", "prep p50", "prep p99", "mark p50", "mark p99", "stat p50", "stat p99", "open", "errors",
                "integ", "recall", "known", "met", "calib", "due", "new", "more");
}

// Given to sim::run as its callback, so a row appears as soon as its day has been measured, not at
// the end of the run. The file size is in millions of bytes: 12,500,000 shows as 12.50.
void printSoakRow(const sim::SoakRow& row) {
    std::printf("%5d %8lld %9.2f %8.3f %8.3f %8.3f %8.3f %8.2f %8.2f %5lld %6lld %5s %7.3f %7lld %7lld "
                "%6s %5lld %5lld %5lld\n",
                row.day, static_cast<long long>(row.answers), static_cast<double>(row.fileBytes) / 1e6, row.prepareP50,
                row.prepareP99, row.markP50, row.markP99, row.statsP50, row.statsP99,
                static_cast<long long>(row.openSessions), static_cast<long long>(row.errors),
                row.integrityOk ? "ok" : "FAIL", row.meanRecall, static_cast<long long>(row.learned),
                static_cast<long long>(row.itemsMet), row.calibrationRmse ? json(*row.calibrationRmse).c_str() : "-",
                static_cast<long long>(row.reviews), static_cast<long long>(row.newItems),
                static_cast<long long>(row.practice));
    // Without this, rows sent to a pipe or a file would wait in the buffer, and a long run would
    // seem to stand still.
    std::fflush(stdout);
}

// soak-<run>.csv and recall-<run>.csv; the summary days go to `summary`.
void writeRunFiles(const std::filesystem::path& out, const std::string& run, const sim::Result& r,
                   std::map<int, DayFigures>& summary) {
    // Opening truncates, so a run of the same learner and scheduler replaces its earlier file in
    // this directory.
    std::ofstream soak(out / ("soak-" + run + ".csv"));
    // The names must keep the order of the values streamed below. An absent calibration is written
    // as an empty field, so every row has the same number of columns.
    soak << "day,answers,file_bytes,prepare_p50_ms,prepare_p99_ms,mark_p50_ms,mark_p99_ms,stats_p50_ms,"
            "stats_p99_ms,open_sessions,errors,integrity_ok,mean_recall,items_met,known,enabled_kanji,"
            "enabled_words,calibration_rmse,reviews,new_items,practice\n";
    for (const sim::SoakRow& row : r.rows) {
        soak << row.day << ',' << row.answers << ',' << row.fileBytes << ',' << row.prepareP50 << ','
             << row.prepareP99 << ',' << row.markP50 << ',' << row.markP99 << ',' << row.statsP50 << ','
             << row.statsP99 << ',' << row.openSessions << ',' << row.errors << ',' << row.integrityOk << ','
             << row.meanRecall << ',' << row.itemsMet << ',' << row.learned << ',' << row.enabledKanji << ','
             << row.enabledWords << ',' << (row.calibrationRmse ? json(*row.calibrationRmse) : "") << ','
             << row.reviews << ',' << row.newItems << ',' << row.practice << '\n';
        if (std::find(kSummaryDays.begin(), kSummaryDays.end(), row.day) != kSummaryDays.end())
            summary[row.day] = DayFigures{row.learned, row.itemsMet, row.meanRecall, row.calibrationRmse};
    }
    std::ofstream daily(out / ("recall-" + run + ".csv"));
    daily << "day,mean_recall,known,items_met\n";
    // Index 0 is day 1. The three lists share an index because sim::run adds one entry to each of
    // them per day, reported or not.
    for (size_t d = 0; d < r.recallByDay.size(); ++d)
        daily << d + 1 << ',' << r.recallByDay[d] << ',' << r.learnedByDay[d] << ',' << r.metByDay[d] << '\n';
}

// The defaults and the parameters in use are scored on the same held-out reviews, so the columns
// can be compared directly. Where no fit was taken over, both are the defaults.
void printFit(const std::vector<sim::FitFigures>& fit) {
    std::printf("memory model on the held-out fifth of the items: defaults against the parameters in use\n");
    std::printf("%-9s %8s %8s %10s %10s %10s %10s %7s\n", "knowledge", "reviews", "held out", "loss dflt",
                "loss used", "rmse dflt", "rmse used", "fitted");
    for (const sim::FitFigures& f : fit)
        std::printf("%-9s %8lld %8lld %10.4f %10.4f %10.4f %10.4f %7s\n", f.knowledge.c_str(),
                    static_cast<long long>(f.reviews), static_cast<long long>(f.heldOutReviews), f.defaultLogLoss,
                    f.fittedLogLoss, f.defaultRmse, f.fittedRmse, f.fitted ? "yes" : "no");
}

void writeSummaryJson(const std::filesystem::path& file, const Summary& summary) {
    // The comma goes before every entry but the first, so none is left hanging at the end. The
    // maps sort their keys: days stand in numeric order, 30 before 180.
    std::ofstream js(file);
    js << "{";
    bool firstLearner = true;
    for (const auto& [learner, bySchedule] : summary) {
        js << (firstLearner ? "" : ",") << "\n  \"" << learner << "\": {";
        firstLearner = false;
        bool firstScheduler = true;
        for (const auto& [scheduler, byDay] : bySchedule) {
            js << (firstScheduler ? "" : ",") << "\n    \"" << scheduler << "\": {";
            firstScheduler = false;
            bool firstDay = true;
            for (const auto& [day, f] : byDay) {
                js << (firstDay ? "" : ",") << "\n      \"" << day << "\": {\"known\": " << f.known
                   << ", \"mean_recall\": " << json(f.meanRecall) << ", \"items_met\": " << f.met
                   << ", \"calibration_rmse\": " << (f.calibration ? json(*f.calibration) : "null") << "}";
                firstDay = false;
            }
            js << "\n    }";
        }
        js << "\n  }";
    }
    js << "\n}\n";
}

// The memory model's predictions under spaced review: {learner: {knowledge: {...}}}.
void writeFitJson(const std::filesystem::path& file, const std::map<std::string, std::vector<sim::FitFigures>>& fits) {
    std::ofstream fj(file);
    fj << "{";
    bool firstFit = true;
    for (const auto& [learner, figures] : fits) {
        fj << (firstFit ? "" : ",") << "\n  \"" << learner << "\": {";
        firstFit = false;
        // Here the index does the work of the first-entry flag: the comma is left out for i = 0.
        for (size_t i = 0; i < figures.size(); ++i) {
            const sim::FitFigures& f = figures[i];
            fj << (i ? "," : "") << "\n    \"" << f.knowledge << "\": {\"reviews\": " << f.reviews
               << ", \"held_out_reviews\": " << f.heldOutReviews << ", \"log_loss_default\": " << json(f.defaultLogLoss)
               << ", \"log_loss_in_use\": " << json(f.fittedLogLoss) << ", \"rmse_default\": " << json(f.defaultRmse)
               << ", \"rmse_in_use\": " << json(f.fittedRmse) << ", \"fitted\": " << (f.fitted ? "true" : "false")
               << "}";
        }
        fj << "\n  }";
    }
    fj << "\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksInHeap();
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return 2;
    sim::Config config = options->config;
    const std::filesystem::path& out = options->out;
    // The output streams do not make directories, so it must exist before the first run writes.
    // One that is already there is left alone.
    std::filesystem::create_directories(out);
    int failures = 0;
    Summary summary;
    std::map<std::string, std::vector<sim::FitFigures>> fits;
    // By default three learners times three schedulers, so nine runs. The seed stays the same
    // throughout, so the runs differ by learner and scheduler and not by luck of the draw.
    for (sim::LearnerKind learner : options->learners) {
        for (sim::Scheduler s : options->schedulers) {
            const std::string run = std::string(sim::name(learner)) + "-" + sim::name(s);
            config.scheduler = s;
            config.learner = learner;
            config.extraReportDays = {1, 90, 180, 365};
            // A fresh copy inside the loop: no run sees the answers or enabled levels another one
            // left behind.
            bench::DictionaryCopy copy;
            std::printf("\n%s learner, %s scheduler, %d days, %d answers a day, seed %llu\n", sim::name(learner),
                        sim::name(s), config.days, config.dailyBudget, static_cast<unsigned long long>(config.seed));
            printSoakHeader();
            sim::Result r = sim::run(copy.db(), config, printSoakRow);
            // The lookup makes the entry, so a run that reached no summary day still appears in
            // the JSON, as an empty object.
            writeRunFiles(out, run, r, summary[sim::name(learner)][sim::name(s)]);
            // sim::run fills the fit for the spaced scheduler alone, so a learner gets one set of
            // figures at most.
            if (!r.fit.empty()) {
                printFit(r.fit);
                fits[sim::name(learner)] = r.fit;
            }
            for (const std::string& e : r.errorTexts) std::fprintf(stderr, "error: %s\n", e.c_str());
            // Checked after the run, when its sessions should all be closed. Each broken rule
            // counts as a failure of its own.
            for (const std::string& f : sim::invariantFailures(copy.db())) {
                std::fprintf(stderr, "invariant broken: %s\n", f.c_str());
                ++failures;
            }
            // Adds one for a run with errors, however many: twelve errors count as one failure.
            failures += r.errors > 0;
        }
    }
    // Both files are written even after failures, so the figures can still be looked at. Without a
    // spaced run, fit.json holds an empty object.
    writeSummaryJson(out / "summary.json", summary);
    writeFitJson(out / "fit.json", fits);
    return failures ? 1 : 0;
}
