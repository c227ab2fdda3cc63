// Speech timings: a word's first sound (synthesis of a word not yet cached:
// the engine's start, analysis and voice) and a cached replay's lookup.
//   build-bench/bin/speech_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "speech/Speech.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    // Static, so each call in one process gives the same directory; the process id in its name
    // keeps two runs at once from emptying each other's cache.
    static const fs::path p = fs::temp_directory_path() / ("sorimo-speech-bench-" + std::to_string(::getpid()));
    return p;
}

const char* const kWords[] = {"箸", "橋", "日本語", "先生", "食べる", "図書館", "ありがとう", "勉強"};

void BM_FirstSoundOfAWordNotCached(benchmark::State& state) {
    const sorimo::SpeechEngine engine = sorimo::SpeechEngine::installed();
    if (!engine.available()) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed.
        state.SkipWithError("no voice installed");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the directory on each pass makes the fetch below a miss even when the words
        // come round again: 16 iterations go through the 8 words twice. It happens while the clock
        // is paused, so only the fetch counts.
        fs::remove_all(scratch());
        sorimo::SpeechCache cache(scratch(), 50ull << 20);
        const char* word = kWords[i++ % std::size(kWords)];
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache.fetch(engine, word, 1.0));
    }
    fs::remove_all(scratch());
}
BENCHMARK(BM_FirstSoundOfAWordNotCached)->Unit(benchmark::kMillisecond)->Iterations(16);

void BM_CachedReplayLookup(benchmark::State& state) {
    const sorimo::SpeechEngine engine = sorimo::SpeechEngine::installed();
    if (!engine.available()) {
        state.SkipWithError("no voice installed");
        return;
    }
    sorimo::SpeechCache cache(scratch(), 50ull << 20);
    // Fetches each word once before timing starts, so the loop asks again for the same words at
    // the same 1.0.
    for (const char* w : kWords) cache.fetch(engine, w, 1.0);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache.fetch(engine, kWords[i++ % std::size(kWords)], 1.0));
    fs::remove_all(scratch());
}
BENCHMARK(BM_CachedReplayLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
