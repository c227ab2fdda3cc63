// sorimo-sim: a simulated learner studies every day on a copy of the real
// dictionary, once with Sorimo's scheduler and once choosing items uniformly
// at random (same seeds, same memory model); prints the soak table every 30
// days and writes both runs as CSV.
//   sorimo-sim [--days N] [--budget N] [--seed N] [--out DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/Simulation.h"
#include "storage/Memory.h"

using namespace sorimo;

int main(int argc, char** argv) {
    keepLargeBlocksInHeap();
    sim::Config config;
    std::filesystem::path out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--days") config.days = std::atoi(argv[i + 1]);
        else if (a == "--budget") config.dailyBudget = std::atoi(argv[i + 1]);
        else if (a == "--seed") config.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--out") out = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    int failures = 0;
    for (sim::Scheduler s : {sim::Scheduler::sorimo, sim::Scheduler::uniform}) {
        const char* name = s == sim::Scheduler::sorimo ? "sorimo" : "uniform";
        config.scheduler = s;
        bench::DictionaryCopy copy;
        std::printf("\n%s scheduler, %d days, %d answers a day, seed %llu\n", name, config.days, config.dailyBudget,
                    static_cast<unsigned long long>(config.seed));
        std::printf("%5s %8s %9s %8s %8s %8s %8s %8s %8s %5s %6s %5s %7s %7s %7s\n", "day", "answers", "file MB",
                    "prep p50", "prep p99", "mark p50", "mark p99", "stat p50", "stat p99", "open", "errors", "integ",
                    "recall", "learned", "words");
        sim::Result r = sim::run(copy.db(), config, [](const sim::SoakRow& row) {
            std::printf("%5d %8lld %9.2f %8.3f %8.3f %8.3f %8.3f %8.2f %8.2f %5lld %6lld %5s %7.3f %7lld %7lld\n",
                        row.day, static_cast<long long>(row.answers), static_cast<double>(row.fileBytes) / 1e6,
                        row.prepareP50, row.prepareP99, row.markP50, row.markP99, row.statsP50, row.statsP99,
                        static_cast<long long>(row.openSessions), static_cast<long long>(row.errors),
                        row.integrityOk ? "ok" : "FAIL", row.meanRecall, static_cast<long long>(row.learned),
                        static_cast<long long>(row.enabledWords));
            std::fflush(stdout);
        });
        std::ofstream soak(out / (std::string("soak-") + name + ".csv"));
        soak << "day,answers,file_bytes,prepare_p50_ms,prepare_p99_ms,mark_p50_ms,mark_p99_ms,stats_p50_ms,stats_p99_ms,"
                "open_sessions,errors,integrity_ok,mean_recall,items_met,learned,enabled_kanji,enabled_words\n";
        for (const sim::SoakRow& row : r.rows)
            soak << row.day << ',' << row.answers << ',' << row.fileBytes << ',' << row.prepareP50 << ','
                 << row.prepareP99 << ',' << row.markP50 << ',' << row.markP99 << ',' << row.statsP50 << ','
                 << row.statsP99 << ',' << row.openSessions << ',' << row.errors << ',' << row.integrityOk << ','
                 << row.meanRecall << ',' << row.itemsMet << ',' << row.learned << ',' << row.enabledKanji << ','
                 << row.enabledWords << '\n';
        std::ofstream daily(out / (std::string("recall-") + name + ".csv"));
        daily << "day,mean_recall,learned\n";
        for (size_t d = 0; d < r.recallByDay.size(); ++d)
            daily << d + 1 << ',' << r.recallByDay[d] << ',' << r.learnedByDay[d] << '\n';
        for (const std::string& e : r.errorTexts) std::fprintf(stderr, "error: %s\n", e.c_str());
        for (const std::string& f : sim::invariantFailures(copy.db())) {
            std::fprintf(stderr, "invariant broken: %s\n", f.c_str());
            ++failures;
        }
        failures += r.errors > 0;
    }
    return failures ? 1 : 0;
}
