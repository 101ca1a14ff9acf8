// Time to measure one review-length text wrapped at a list row's width, as the review
// list does for every row it lays out.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/TextLayout.h"

namespace {

const std::string kReview = "这家店的菜品非常新鲜，服务也很周到，环境干净整洁，下次还会再来，推荐给大家！";

void BM_MeasureWrappedText(benchmark::State& state) {
    const gfx::Font font = gfx::Font::systemFont(17);
    gfx::measureText(kReview, font, 280);  // fonts loaded once
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx::measureText(std::to_string(i++ % 300) + kReview, font, 280));
    }
}

}  // namespace

BENCHMARK(BM_MeasureWrappedText)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
