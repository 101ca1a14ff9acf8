// Time to measure one review-length text wrapped at a list row's width, as the review
// list does for every row it lays out: laid out by Pango, and answered by the text-size
// cache once it has been measured.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/TextLayout.h"
#include "gfx/TextSizeCache.h"

namespace {

const std::string kReview = "这家店的菜品非常新鲜，服务也很周到，环境干净整洁，下次还会再来，推荐给大家！";

void BM_MeasureWrappedText(benchmark::State& state) {
    gfx::TextStyle style;
    style.font = gfx::Font::systemFont(17);
    gfx::TextLayout(kReview, style, 280.0).size();  // fonts loaded once
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx::TextLayout(std::to_string(i++ % 300) + kReview, style, 280.0).size());
    }
}

void BM_MeasureWrappedTextCached(benchmark::State& state) {
    const gfx::Font font = gfx::Font::systemFont(17);
    for (int i = 0; i < 300; ++i) gfx::measureText(std::to_string(i) + kReview, font, 280);
    const auto misses = gfx::TextSizeCache::shared().misses();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx::measureText(std::to_string(i++ % 300) + kReview, font, 280));
    }
    if (gfx::TextSizeCache::shared().misses() != misses) state.SkipWithError("a size was measured again");
}

}  // namespace

BENCHMARK(BM_MeasureWrappedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureWrappedTextCached)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
