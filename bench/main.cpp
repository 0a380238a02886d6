#include <benchmark/benchmark.h>
#include <malloc.h>

int main(int argc, char **argv)
{
    // As in the editor: memory freed by one reading is kept for the next instead of being
    // handed back to the system and faulted in again.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
