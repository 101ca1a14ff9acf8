// Scrolling frames of every list screen through the desktop host's whole window pipeline,
// side by side with the floor of the same window in the same run.
//
// Each list is filled from the test shops (tests/src/*/...Shop), whose pages are lengthened
// to 200 rows, and scrolled by whole screens, so that at every frame the table reuses its
// cells for rows it has not shown just before. A frame is what the desktop host does for
// one: the window's layout and drawing straight into the SDL window's texture, the upload
// and the present. The floor is the same window's bare frame: one fill of the texture, its
// upload and present. Each list's "x_floor" counter is its mean frame over the floor's;
// "worst_ms" is its slowest frame.
//
// Run a release build on a display (xvfb-run gives one):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERCHANT_SANITIZE=OFF
//   cmake --build build-bench --target bench_frames
//   xvfb-run -a -s "-screen 0 1280x1280x24" build-bench/bench_frames
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WindowPresenter.h"
#include "app/ApplicationClasses.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "kit/ImageLoader.h"
#include "manage/ConsumptionCountController.h"
#include "manage/CouponController.h"
#include "manage/CouponShop.h"
#include "manage/CouponStoresController.h"
#include "manage/EnventDetailController.h"
#include "manage/EventController.h"
#include "manage/EventShop.h"
#include "manage/GoodsDetailController.h"
#include "manage/ManageShop.h"
#include "net/HttpClient.h"
#include "reviews/CommentController.h"
#include "reviews/CommentDetailController.h"
#include "reviews/ReviewShop.h"
#include "support/FakeServer.h"
#include "support/SysConf.h"
#include "ui/Device.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "withdraw/MinesController.h"
#include "withdraw/WithdrawShop.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 200;
constexpr int kWidth = 640, kHeight = 1136;  // the 320 x 568 screen at scale 2

// An SDL window of the phone's pixels with the desktop host's renderer and presenter.
class HostWindow {
public:
    HostWindow() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                   SDL_WINDOW_SHOWN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_) presenter_ = std::make_unique<desktop::WindowPresenter>(renderer_, kWidth, kHeight);
        for (int i = 0; i < 3 && presenter_; ++i) presenter_->show();  // the window is mapped
    }
    ~HostWindow() {
        presenter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    // The presenter, or null without a display.
    desktop::WindowPresenter* presenter() {
        return presenter_ && presenter_->ok() ? presenter_.get() : nullptr;
    }
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<desktop::WindowPresenter> presenter_;
};

// A shop's page with its rows repeated to kRows, all on one page.
support::Response lengthened(support::Response response) {
    json reply = json::parse(response.body, nullptr, false);
    if (!reply.is_object()) return response;
    bool changed = false;
    for (const char* key : {"item", "deals", "youhuis"}) {
        auto rows = reply.find(key);
        if (rows == reply.end() || !rows->is_array() || rows->empty()) continue;
        const json one = *rows;
        json many = json::array();
        for (int i = 0; i < kRows; ++i) many.push_back(one[static_cast<std::size_t>(i) % one.size()]);
        *rows = std::move(many);
        changed = true;
    }
    if (!changed) return response;
    if (reply.contains("page")) reply["page"] = {{"page", 1}, {"page_total", 1}};
    return support::Response::json(reply, response.status);
}

std::string pictureBytes() {
    const auto path =
        std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(::getpid()) + ".png");
    gfx::Image::solid(gfx::Color::rgb255(200, 120, 40), {400, 300})->writePng(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

ui::TableView* findTable(ui::View& view) {
    if (auto* table = dynamic_cast<ui::TableView*>(&view); table && !table->isHidden()) return table;
    for (const auto& child : view.subviews()) {
        if (auto* found = findTable(*child)) return found;
    }
    return nullptr;
}

class Frames {
public:
    static Frames& get() {
        static Frames frames;
        return frames;
    }

    desktop::WindowPresenter* presenter() { return host_.presenter(); }

    // Shows `screen` as the window's root and waits for its list.
    ui::TableView* open(const std::shared_ptr<ui::ViewController>& screen) {
        window_->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        window_->layoutPass();
        ui::TableView* table = nullptr;
        wait([&] {
            window_->layoutPass();
            table = findTable(*screen->view());
            return table && table->numberOfRowsInSection(0) >= kRows / 2 &&
                   net::HttpClient::shared().pendingCount() == 0;
        });
        // Once through the whole list, so that every row's pictures are in the cache.
        for (int i = 0; table && i < 400 && frame(*table) > Clock::duration::zero() && !atTop(*table); ++i) {
        }
        wait([] { return kit::ImageLoader::shared().pendingCount() == 0; });
        return table;
    }

    // The list moved on by a screen (back to the top after its end), drawn and presented.
    Clock::duration frame(ui::TableView& table) {
        auto* presenter = host_.presenter();
        if (!presenter) return {};
        double next = table.contentOffset().y + table.bounds().height();
        if (next > table.maxContentOffset().y) next = table.minContentOffset().y;
        table.setContentOffset({0, next});
        const auto start = Clock::now();
        presenter->present(*window_);
        const auto spent = Clock::now() - start;
        host_.pump();
        base::RunLoop::main().runFor(std::chrono::milliseconds(0));  // pictures that came meanwhile
        return spent;
    }

    // The floor: the same window's texture filled once, uploaded and presented.
    Clock::duration floorFrame() {
        auto* presenter = host_.presenter();
        if (!presenter) return {};
        const auto start = Clock::now();
        presenter->present(kWidth, kHeight, 2, [](gfx::Canvas& canvas) {
            canvas.fillRect({0, 0, kWidth / 2.0, kHeight / 2.0}, gfx::Color::whiteColor());
        });
        const auto spent = Clock::now() - start;
        host_.pump();
        return spent;
    }

    double floorMs = 0;

private:
    Frames() {
        base::setMinimumLogLevel(base::LogLevel::Warning);
        char pattern[] = "/tmp/frame-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        base::Folders::setDataRoot(root_);
        support::writeSysConf(root_, {{"domain", server_.hostPort()}});
        manage_.install(server_);
        coupons_.install(server_);
        events_.install(server_);
        reviews_.install(server_);
        withdraw_.install(server_);
        withdraw_.setHistory(WithdrawShop::sampleHistory(kRows));
        const std::string bytes = pictureBytes();
        for (const auto& review : reviews_.reviews(0, ReviewShop::kDinner)) {
            for (const auto& image : review.images) server_.serveFile(image, bytes, "image/png");
        }
        server_.setAnswerFilter([](const support::Request&, support::Response response) {
            return lengthened(std::move(response));
        });
        ui::Device::current().setScreenSize({320, 568});
        ui::Device::current().setScale(2);
        registerApplicationClasses();
        window_ = std::make_shared<ui::Window>();
        window_->makeKeyAndVisible();
    }

    static bool atTop(const ui::TableView& table) {
        return table.contentOffset().y <= table.minContentOffset().y;
    }

    template <class Done>
    void wait(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!done() && Clock::now() < deadline) base::RunLoop::main().runFor(std::chrono::milliseconds(1));
    }

    std::filesystem::path root_;
    support::FakeServer server_;
    ManageShop manage_;
    CouponShop coupons_;
    EventShop events_;
    ReviewShop reviews_;
    WithdrawShop withdraw_;
    HostWindow host_;
    std::shared_ptr<ui::Window> window_;
};

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_Floor(benchmark::State& state) {
    Frames& frames = Frames::get();
    if (!frames.presenter()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (int i = 0; i < 20; ++i) frames.floorFrame();
    Clock::duration total{};
    for (auto _ : state) {
        const auto spent = frames.floorFrame();
        total += spent;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    frames.floorMs =
        millis(total) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void scrollList(benchmark::State& state, const std::function<std::shared_ptr<ui::ViewController>()>& make) {
    Frames& frames = Frames::get();
    if (!frames.presenter()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    ui::TableView* table = frames.open(make());
    if (!table || table->numberOfRowsInSection(0) < kRows / 2) {
        state.SkipWithError("the list did not fill");
        return;
    }
    Clock::duration total{}, worst{};
    for (auto _ : state) {
        const auto spent = frames.frame(*table);
        total += spent;
        worst = std::max(worst, spent);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    const double mean =
        millis(total) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["worst_ms"] = millis(worst);
    if (frames.floorMs > 0) state.counters["x_floor"] = mean / frames.floorMs;
}

template <class Screen>
std::shared_ptr<ui::ViewController> plain() {
    return std::make_shared<Screen>();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto add = [](const char* name, std::function<std::shared_ptr<ui::ViewController>()> make) {
        benchmark::RegisterBenchmark(name, [make](benchmark::State& state) { scrollList(state, make); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark("BM_Floor", BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);
    add("BM_Deals", plain<ConsumptionCountController>);
    add("BM_GoodsOrders", plain<GoodsDetailController>);
    add("BM_Coupons", plain<CouponController>);
    add("BM_CouponRedemptions", [] {
        auto screen = std::make_shared<CouponStoresController>();
        screen->titles = "巷口小馆（总店）";
        screen->youhui_id = CouponShop::kCoupon;
        screen->location_id = CouponShop::kStore;
        return std::static_pointer_cast<ui::ViewController>(screen);
    });
    add("BM_Events", plain<EventController>);
    add("BM_EventSignUps", [] {
        auto screen = std::make_shared<EnventDetailController>();
        screen->data_id = EventShop::kEvent;
        return std::static_pointer_cast<ui::ViewController>(screen);
    });
    add("BM_ReviewedItems", plain<CommentController>);
    add("BM_Reviews", [] {
        auto screen = std::make_shared<CommentDetailController>();
        screen->id = std::to_string(ReviewShop::kDinner);
        screen->type = 0;
        return std::static_pointer_cast<ui::ViewController>(screen);
    });
    add("BM_Withdrawals", plain<MinesController>);
    // The floor again, after the lists: the machine did not change underneath them.
    benchmark::RegisterBenchmark("BM_FloorAgain", BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
