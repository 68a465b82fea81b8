// The placeholder data set is generated in every build: the whole set should
// take a few seconds at most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gendata.h"

namespace {

void BM_WritePlaceholderSet(benchmark::State& state) {
    char pattern[] = "/tmp/gendata_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        if (!gendata::WritePlaceholderSet(pattern)) state.SkipWithError("generation failed");
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_WritePlaceholderSet)->Unit(benchmark::kMillisecond);

void BM_PaintLargestPicture(benchmark::State& state) {
    gendata::PictureSpec spec{"bsx/back01_1.jpg", 1200, 1000, gendata::PictureFormat::Jpeg, {}};
    for (auto _ : state) benchmark::DoNotOptimize(gendata::PaintPicture(spec).pixels.data());
}
BENCHMARK(BM_PaintLargestPicture)->Unit(benchmark::kMillisecond);

}  // namespace
