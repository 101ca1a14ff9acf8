// What a reply at the size limit costs, beside what a typical reply costs (the floor). The
// parse runs on the HTTP client's thread; the rest runs on the main thread, where a frame
// lasts about 16 ms: turning the rows into models, dropping the parsed reply, cutting a
// text to what a screen shows.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/MyTool.h"
#include "kit/ModelConverter.h"
#include "net/HttpClient.h"
#include "verify/Stores.h"

namespace {

using nlohmann::json;

// A store-list reply: `rows` stores, or as many as fit in the body limit when 0.
std::string storeListBody(std::size_t rows) {
    json list = json::array();
    std::string body;
    for (std::size_t i = 0; rows == 0 || i < rows; ++i) {
        list.push_back({{"id", 100 + i}, {"name", "巷口小馆（" + std::to_string(i) + "店）"}});
        if (rows == 0 && i % 1000 == 0) {
            body = json{{"ctl", "biz_dealv"}, {"is_auth", 1}, {"location_list", list}}.dump();
            if (body.size() > net::kDefaultMaxBodyBytes - 64 * 1024) break;
        }
    }
    return json{{"ctl", "biz_dealv"}, {"is_auth", 1}, {"location_list", list}}.dump();
}

std::string longTextBody() {
    std::string info;
    while (info.size() < net::kDefaultMaxBodyBytes - 1024) info += "该团购劵还可使用";
    return json{{"ctl", "biz_dealv"}, {"act", "check_coupon"}, {"status", 1}, {"info", info}}.dump();
}

const std::string& body(int kind) {
    static const std::string typical = storeListBody(3);
    static const std::string rows = storeListBody(0);
    static const std::string text = longTextBody();
    return kind == 0 ? typical : kind == 1 ? rows : text;
}

void label(benchmark::State& state) {
    static const char* names[] = {"typical", "rows at the limit", "text at the limit"};
    state.SetLabel(std::string(names[state.range(0)]) + ", " + std::to_string(body(state.range(0)).size() / 1024) +
                   " KiB");
}

// On the client's thread.
void BM_Parse(benchmark::State& state) {
    const std::string& bytes = body(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(bytes, nullptr, false));
    label(state);
}

// On the main thread: the store rows become models.
void BM_MainThreadRowsToModels(benchmark::State& state) {
    const json reply = json::parse(body(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(kit::modelsFromArray<Stores>(reply["location_list"]));
    label(state);
}

// On the main thread: the parsed reply is let go once the screen has had it.
void BM_MainThreadDropReply(benchmark::State& state) {
    const std::string& bytes = body(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto reply = std::make_unique<json>(json::parse(bytes));
        state.ResumeTiming();
        reply.reset();
    }
    label(state);
}

// On the main thread: a reply's text cut to what a screen shows.
void BM_MainThreadShownText(benchmark::State& state) {
    const json reply = json::parse(body(2));
    const std::string info = state.range(0) == 0 ? std::string("验证成功，本次使用1次，还可使用2次")
                                                 : reply["info"].get<std::string>();
    for (auto _ : state) benchmark::DoNotOptimize(MyTool::shownText(info));
    state.SetLabel(std::to_string(info.size() / 1024) + " KiB text");
}

}  // namespace

BENCHMARK(BM_Parse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadRowsToModels)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
// Each iteration parses first (untimed), so a fixed count keeps the run short.
BENCHMARK(BM_MainThreadDropReply)->DenseRange(0, 2)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadShownText)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
