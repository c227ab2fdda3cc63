// Frame and stroke costs of the drawing screens on real stroke data.
//   build/bin/ui_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "storage/Memory.h"
#include "dictionary/Dictionary.h"
#include "bench/BenchSupport.h"
#include "ui/quiz/DrawingCanvas.h"
#include "ui/strokes/StrokeOrderView.h"
#include "ui/stats/ChartGeometry.h"

using namespace sorimo;

namespace {

bench::DictionaryCopy& dictionary() {
    static bench::DictionaryCopy copy;
    return copy;
}

// A kanji of 20 strokes: 響.
std::vector<std::string> twentyStrokes() {
    auto strokes = Dictionary::of(dictionary().db()).getStrokes(0x97FF);
    return strokes;
}

// One frame of the view as it is painted every frame: the still strokes from
// its cache (redrawn when a stroke completes), the active stroke on top.
void BM_StrokeOrderFrame(benchmark::State& state) {
    StrokeOrderView view;
    QStringList paths;
    for (auto& s : twentyStrokes()) paths << QString::fromStdString(s);
    view.setStrokes(paths);
    view.setSize(QSizeF(260, 260));
    QImage image(260, 260, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        view.setFixedTime(t);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(&painter);
        t += 1.0 / 60;
    }
    state.counters["strokes"] = static_cast<double>(paths.size());
}

// The whole frame drawn from scratch, without the cache.
void BM_StrokeOrderFrameUncached(benchmark::State& state) {
    auto geometry = StrokeOrderGeometry::fromPaths(twentyStrokes());
    QImage image(260, 260, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        geometry.draw(painter, QSizeF(260, 260), geometry.phaseAfter(t), Qt::black, QColor(63, 81, 181));
        t += 1.0 / 60;
    }
}

void BM_AcceptDrawnStroke(benchmark::State& state) {
    auto strokes = twentyStrokes();
    Polyline drawn;
    for (auto& line : parseSvgPath(strokes[0]))
        for (Point p : samplePoints(line, 1.5)) drawn.push_back(p);
    for (auto _ : state) {
        state.PauseTiming();
        DrawingTestModel model;
        model.setStrokes(strokes);
        state.ResumeTiming();
        model.onStrokeFinished(drawn);
        benchmark::DoNotOptimize(model.currentStroke());
    }
}

}  // namespace

BENCHMARK(BM_StrokeOrderFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeOrderFrameUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AcceptDrawnStroke)->Unit(benchmark::kMicrosecond);

// The progress screen's whole load on 100,000 answers over 400 days.
void BM_ProgressLoad100kAnswers(benchmark::State& state) {
    static bench::DictionaryCopy copy(
        [](SQLiteDatabase& sql) { bench::addHistory(sql, 400, 256, 1'797'382'800); });
    for (auto _ : state) benchmark::DoNotOptimize(loadStats(copy.db()));
    state.counters["answers"] =
        static_cast<double>(copy.db().sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0));
}
BENCHMARK(BM_ProgressLoad100kAnswers)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    sorimo::keepLargeBlocksInHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
