// Decode time of one 640 x 480 camera frame holding a customer's QR code: the whole frame
// against the scan screen's crop on a 320 x 568 screen (the frame's x from row 50 to 320).
#include <benchmark/benchmark.h>

#include "kit/BarcodeDecoder.h"
#include "kit/ScanGeometry.h"
#include "support/QrImage.h"

namespace {

const kit::GreyFrame& frame() {
    static const kit::GreyFrame f = support::qrFrame("tuan123456789012", 4, 150, 170);
    return f;
}

void decode(benchmark::State& state, std::optional<kit::PixelRect> crop) {
    kit::BarcodeDecoder decoder;
    std::size_t found = 0;
    for (auto _ : state) {
        auto symbols = decoder.decode(frame(), crop);
        found = symbols.size();
        benchmark::DoNotOptimize(symbols);
    }
    if (found != 1) state.SkipWithError("the code was not read");
    const int pixels = crop ? crop->width * crop->height : frame().width * frame().height;
    state.counters["pixels"] = pixels;
}

void BM_DecodeFullFrame(benchmark::State& state) {
    decode(state, std::nullopt);
}
void BM_DecodeScanCrop(benchmark::State& state) {
    decode(state, kit::scanCropToPixels({50.0 / 568, 0, 270.0 / 568, 1}, 640, 480));
}

}  // namespace

BENCHMARK(BM_DecodeFullFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScanCrop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
