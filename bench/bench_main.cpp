// The benchmarks' main(): the process-wide settings the program makes, then the runs.

#include "engine/allocator.hpp"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
