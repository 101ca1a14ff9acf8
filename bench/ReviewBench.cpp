// The review detail screen with a list of photographs, on this machine, side by side with the
// floor of a bare Cairo fill of the window:
//   - a reload of a 200-row list (page 1 handled: rows to models and layouts, the table
//     reloaded and laid out) once its texts have been laid out before, and the first one;
//   - a page of 10 new rows appended;
//   - one scrolling frame (layout and rendering of the window) with 12 thumbnails of
//     1080 x 810 photographs in view, fitted by the image loader, and the same frame with
//     the full-size pictures that the loader used to keep.
//   - the fill of a cell whose review has a million pictures.
// Times are of the screen's own work (the reply's handling and the layout after it, or the
// frame); the HTTP round trip and the JSON parse are left out. Every list screen's frames
// through the whole window pipeline are in bench_frames (FrameBench.cpp). Run a release build:
//   build-bench/bench_reviews
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ApplicationClasses.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/GlobalVariables.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextSizeCache.h"
#include "kit/ImageLoader.h"
#include "reviews/CommentCellFrame.h"
#include "reviews/CommentDetailCell.h"
#include "reviews/CommentDetailController.h"
#include "reviews/CommentDetailItem.h"
#include "support/FakeServer.h"
#include "support/SysConf.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const char* const kPhotos[] = {"review-noodles.jpg", "review-dumplings.jpg", "review-latte.jpg",
                               "review-cake.jpg",    "review-dining.jpg",    "review-street.jpg"};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The screen, timing the handling of each reply it gets.
class TimedDetail : public CommentDetailController {
public:
    void requestDone(const nlohmann::json* reply, const HttpError* error) override {
        const auto start = Clock::now();
        CommentDetailController::requestDone(reply, error);
        handled += Clock::now() - start;
        ++replies;
    }
    Clock::duration handled{};
    int replies = 0;
};

// A review row with four photographs and texts of its own (`serial` makes every text new):
// one row in four a long paragraph answered by the merchant, the others a line.
json reviewRow(const support::FakeServer& server, int serial) {
    json images = json::array();
    for (int p = 0; p < 4; ++p)
        images.push_back(server.url(std::string("/photos/") + kPhotos[(serial + p) % 6]));
    const bool long_ = serial % 4 == 3;
    const std::string number = std::to_string(serial);
    return {
        {"id", serial},
        {"user_name", "顾客" + number},
        {"point", (serial % 11) / 2.0},
        {"create_time", "2015-03-01 12:30"},
        {"content",
         long_ ? "第" + number +
                     "条：菜品很新鲜，服务员态度也很好，上菜速度快。环境干净整洁，停车方便，下次还会再来，"
                     "推荐给身边的朋友。就是周末人太多，排队等了二十多分钟，希望以后能改进预约的方式。"
               : "第" + number + "条：很好吃，下次还来！"},
        {"reply_content", long_ ? "感谢您的支持，我们会继续努力，欢迎再次光临！" + number : ""},
        {"images", images}};
}

class Bench {
public:
    static Bench& get() {
        static Bench bench;
        return bench;
    }

    // Page 1 again (the same 200 rows unless `fresh`), handled and laid out.
    Clock::duration reload(bool fresh) {
        if (fresh) pageOneSerial_ += 1000;
        return handle([this] { detail_->headerRereshing(); });
    }
    // The next page of 10 new rows.
    Clock::duration append() {
        return handle([this] { detail_->footerRereshing(); });
    }
    // One frame of the window, scrolled by a point up or down from where it rests.
    Clock::duration frame() {
        auto& table = *detail_->_myTableView;
        offset_ = offset_ == restingOffset_ ? restingOffset_ + 1 : restingOffset_;
        table.setContentOffset({0, offset_});
        const auto start = Clock::now();
        auto image = window_->renderImage();
        const auto spent = Clock::now() - start;
        benchmark::DoNotOptimize(image);
        return spent;
    }
    // Puts the list back at 200 rows and the view where 12 thumbnails show, pictures loaded.
    void restAmongPhotographs() {
        reload(false);
        auto& table = *detail_->_myTableView;
        table.setContentOffset({0, restingOffset_});
        window_->layoutPass();
        wait([] { return kit::ImageLoader::shared().pendingCount() == 0; });
        offset_ = restingOffset_;
    }
    // The thumbnails whose squares lie in the table's view, and whether each has its picture.
    int thumbnailsInView(bool* allLoaded = nullptr) {
        auto& table = *detail_->_myTableView;
        int count = 0;
        bool loaded = true;
        for (const auto& cell : table.visibleCells()) {
            auto review = std::dynamic_pointer_cast<CommentDetailCell>(cell);
            if (!review) continue;
            for (const auto& picture : review->pictureViews()) {
                const gfx::Rect r = picture->convertRectToView(picture->bounds(), &table);
                if (r.maxY() <= table.bounds().minY() || r.minY() >= table.bounds().maxY()) continue;
                if (r.maxX() <= 0 || r.minX() >= table.bounds().width()) continue;
                ++count;
                loaded = loaded && picture->image() != nullptr;
            }
        }
        if (allLoaded) *allLoaded = loaded;
        return count;
    }
    // Gives the thumbnails in view the full-size photographs, as the loader used to.
    void showFullSizePictures() {
        for (const auto& cell : detail_->_myTableView->visibleCells()) {
            auto review = std::dynamic_pointer_cast<CommentDetailCell>(cell);
            if (!review) continue;
            int i = 0;
            for (const auto& picture : review->pictureViews()) picture->setImage(fullSize_[i++ % 6]);
        }
    }

private:
    Bench() {
        base::setMinimumLogLevel(base::LogLevel::Warning);  // no request lines in the figures' output
        char pattern[] = "/tmp/review-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        base::Folders::setDataRoot(root_);
        support::writeSysConf(root_, {{"domain", server_.hostPort()}});
        for (int i = 0; i < 6; ++i) {
            const std::string bytes = readFile(std::filesystem::path(REVIEW_PHOTOS_DIR) / kPhotos[i]);
            server_.serveFile(std::string("/photos/") + kPhotos[i], bytes, "image/jpeg");
            fullSize_[i] = gfx::Image::fromEncoded(bytes);
        }
        server_.replyWith("biz_dealr", "dealr_dp_list", [this](const support::Request& request) {
            const int page = std::stoi(request.param("page").empty() ? "1" : request.param("page"));
            json rows = json::array();
            if (page == 1) {
                for (int i = 0; i < 200; ++i) rows.push_back(reviewRow(server_, pageOneSerial_ + i));
            } else {
                for (int i = 0; i < 10; ++i) rows.push_back(reviewRow(server_, 1000000 + appendSerial_++));
            }
            return support::Response::json({{"ctl", "biz_dealr"},
                                            {"act", "dealr_dp_list"},
                                            {"biz_user_status", 1},
                                            {"is_auth", 1},
                                            {"buy_dp_avg", "4.3"},
                                            {"buy_dp_sum", 200},
                                            {"star_dp_width_5", 62.5},
                                            {"page", {{"page", page}, {"page_total", 100000}}},
                                            {"item", rows}});
        });

        ui::Device::current().setScreenSize({320, 568});
        ui::Device::current().setScale(2);
        registerApplicationClasses();
        window_ = std::make_shared<ui::Window>();
        window_->makeKeyAndVisible();
        detail_ = std::make_shared<TimedDetail>();
        detail_->id = "1";
        detail_->type = 0;
        window_->setRootViewController(std::make_shared<ui::NavigationController>(detail_));
        window_->layoutPass();
        wait([this] { return detail_->replies > 0; });
        window_->layoutPass();
        // Three strips of four thumbnails in view.
        for (double y = 0; y < 2000; y += 5) {
            detail_->_myTableView->setContentOffset({0, y});
            window_->layoutPass();
            if (thumbnailsInView() >= 12) {
                restingOffset_ = y;
                break;
            }
        }
        restAmongPhotographs();
    }

    template <class Done>
    void wait(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!done() && Clock::now() < deadline) base::RunLoop::main().runFor(std::chrono::milliseconds(1));
    }

    template <class Send>
    Clock::duration handle(Send send) {
        const int before = detail_->replies;
        detail_->handled = {};
        send();
        wait([&] { return detail_->replies > before; });
        const auto start = Clock::now();
        window_->layoutPass();
        return detail_->handled + (Clock::now() - start);
    }

    std::filesystem::path root_;
    support::FakeServer server_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<TimedDetail> detail_;
    std::shared_ptr<const gfx::Image> fullSize_[6];
    int pageOneSerial_ = 0;
    int appendSerial_ = 0;
    double restingOffset_ = 0, offset_ = 0;
};

void seconds(benchmark::State& state, Clock::duration spent) {
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
}

void BM_ReloadAfterFirstLayout(benchmark::State& state) {
    Bench& bench = Bench::get();
    bench.reload(false);
    for (auto _ : state) seconds(state, bench.reload(false));
    state.counters["rows"] = 200;
}

void BM_ReloadFirstLayout(benchmark::State& state) {
    Bench& bench = Bench::get();
    for (auto _ : state) seconds(state, bench.reload(true));
    state.counters["rows"] = 200;
}

void BM_AppendPageOf10(benchmark::State& state) {
    Bench& bench = Bench::get();
    bench.reload(false);
    int appended = 0;
    for (auto _ : state) {
        if (appended == 50) {
            // Back to 200 rows now and then, so each page joins a list of the same size.
            bench.reload(false);
            appended = 0;
        }
        seconds(state, bench.append());
        ++appended;
    }
}

void BM_ScrollFrame(benchmark::State& state) {
    Bench& bench = Bench::get();
    bench.restAmongPhotographs();
    bool loaded = false;
    const int thumbnails = bench.thumbnailsInView(&loaded);
    if (thumbnails < 12 || !loaded) state.SkipWithError("the thumbnails are not in view and loaded");
    for (auto _ : state) seconds(state, bench.frame());
    state.counters["thumbnails"] = thumbnails;
}

void BM_ScrollFrameFullSizePictures(benchmark::State& state) {
    Bench& bench = Bench::get();
    bench.restAmongPhotographs();
    bench.showFullSizePictures();
    const int thumbnails = bench.thumbnailsInView();
    for (auto _ : state) seconds(state, bench.frame());
    state.counters["thumbnails"] = thumbnails;
    bench.restAmongPhotographs();
}

// A fresh cell filled with a review of a million pictures (the reply's `images` of zeros).
void BM_FillReviewOfAMillionPictures(benchmark::State& state) {
    Bench::get();
    nlohmann::json row = {{"id", 1}, {"user_name", "顾客"}, {"content", "很多图"}, {"reply_content", ""}};
    row["images"] = nlohmann::json::array();
    for (int i = 0; i < 1000000; ++i) row["images"].push_back(0);
    auto frame = std::make_shared<CommentCellFrame>();
    frame->setCommentDetail(std::make_shared<const CommentDetailItem>(CommentDetailItem::fromRow(row)));
    for (auto _ : state) {
        auto cell = CommentDetailCell::fromLayout();
        const auto start = Clock::now();
        cell->setCommentCellFrame(frame);
        seconds(state, Clock::now() - start);
    }
}

// The floor: a Cairo fill of the whole window at the screen's scale, in a bitmap made once.
void BM_FloorFillWindow(benchmark::State& state) {
    gfx::BitmapContext context({320, 568}, 2, true);
    for (auto _ : state) {
        const auto start = Clock::now();
        context.canvas().fillRect({0, 0, 320, 568}, gfx::Color::whiteColor());
        cairo_surface_flush(cairo_get_target(context.canvas().cairo()));
        seconds(state, Clock::now() - start);
    }
}

}  // namespace

BENCHMARK(BM_FloorFillWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAfterFirstLayout)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadFirstLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppendPageOf10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrameFullSizePictures)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillReviewOfAMillionPictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
