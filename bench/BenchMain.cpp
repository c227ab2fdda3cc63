// The entry of the benchmark programs: the allocator set as the app sets it.
#include <benchmark/benchmark.h>

#include "storage/Memory.h"

int main(int argc, char** argv) {
    sorimo::keepLargeBlocksInHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
