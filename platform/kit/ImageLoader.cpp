#include "kit/ImageLoader.h"

#include <openssl/evp.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "kit/ImageMemoryCache.h"
#include "net/HttpClient.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace kit {

namespace {

// A file larger than this in the cache folder is not an image the loader wrote.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// A download that has not finished after this long (on the run loop's clock) stops holding
// one of the kMaxConcurrentDownloads slots: the next picture starts beside it.
constexpr base::Millis kSlotPatience{1000};
// Downloads in flight at once, the slow ones included.
constexpr std::size_t kMaxDownloadsInFlight = 16;
// A download that receives nothing for this long gives up (a server that never answers).
constexpr std::chrono::milliseconds kStallTimeout{4000};

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Written beside the target and renamed over it, so a reader never sees half a file.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, path, error);
    if (error) std::filesystem::remove(part, error);
}

// One thread that runs the loader's disk and decoding tasks in order.
class Worker {
public:
    Worker() : thread_([this] { run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

private:
    void run() {
        pthread_setname_np(pthread_self(), "image-loader");
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                if (stop_) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;
};

// What a view asks of a picture: its bounds in points and content mode when it asked, and the
// screen's scale. A view without a size asks for the picture as it is.
struct Fit {
    gfx::Size bounds;
    ui::ContentMode mode = ui::ContentMode::ScaleToFill;
    double screenScale = 1;

    static Fit of(const ui::ImageView& view) {
        Fit fit;
        const gfx::Size size = view.bounds().size;
        if (std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0) {
            fit.bounds = size;
        }
        fit.mode = view.contentMode();
        fit.screenScale = ui::Screen::mainScreen().scale();
        return fit;
    }
    bool hasSize() const { return bounds.width > 0 && bounds.height > 0; }
    // Names the fitted image in the memory cache, after the URL.
    std::string key() const {
        if (!hasSize()) return "original";
        return base::format("%gx%g/%d@%g", bounds.width, bounds.height, static_cast<int>(mode), screenScale);
    }
};

std::string memoryKey(const std::string& url, const Fit& fit) {
    // A loadable URL holds no control characters, so the line break cannot be part of it.
    return url + "\n" + fit.key();
}

// The fitted images of one decoded picture, by their memory key.
using Fitted = std::vector<std::pair<std::string, std::shared_ptr<const gfx::Image>>>;

// What the loader's decodings have cost, kept by the worker.
struct DecodeAccount {
    std::atomic<std::size_t> largest{0};
};

// On the worker: decodes the bytes once and fits the picture for every view that asked.
// None when the bytes are not a picture, or one larger than the decoder's pixel limit
// (refused from its header, before a pixel is decoded).
std::optional<Fitted> decodeAndFit(const std::string& url, const std::string& bytes,
                                   const std::vector<Fit>& fits, DecodeAccount& account) {
    std::shared_ptr<const gfx::Image> image = gfx::Image::fromEncoded(bytes, ImageLoader::scaleFor(url));
    if (!image) return std::nullopt;
    const std::size_t cost =
        static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4;
    std::size_t seen = account.largest.load();
    while (cost > seen && !account.largest.compare_exchange_weak(seen, cost)) {
    }
    Fitted out;
    for (const Fit& fit : fits) {
        auto made = ImageLoader::fitted(image, fit.bounds, fit.mode, fit.screenScale);
        out.emplace_back(memoryKey(url, fit), made ? std::move(made) : image);
    }
    return out;
}

}  // namespace

// The loader's bookkeeping: who waits for what, what is being fetched, what failed.
struct ImageLoader::Impl : std::enable_shared_from_this<Impl> {
    struct Waiting {
        std::weak_ptr<ui::ImageView> view;
        std::uint64_t token = 0;
        std::string url;
    };
    struct Waiter {
        const ui::ImageView* view = nullptr;
        std::uint64_t token = 0;
        Fit fit;
    };
    enum class Stage { Disk, Queued, Downloading, Decoding };
    struct Load {
        Stage stage = Stage::Disk;
        bool lowPriority = true;
        std::vector<Waiter> waiters;
    };
    struct Download {
        std::string url;
        bool holdsSlot = true;
        base::RunLoop::TaskId patience = 0;
    };
    // Kept on an image view while it waits; its end tells the loader the view waits no more.
    struct Ticket {
        std::weak_ptr<Impl> impl;
        const ui::ImageView* view = nullptr;
        std::uint64_t token = 0;
        ~Ticket() {
            if (auto self = impl.lock()) self->forget(view, token);
        }
    };

    Impl(std::filesystem::path diskFolder, std::size_t memoryLimitBytes)
        : folder(std::move(diskFolder)), memory(memoryLimitBytes) {}

    // Runs `task` with this on the main run loop, unless the loader is gone by then.
    template <class Task>
    void onMain(Task task) {
        base::RunLoop::main().post([weak = weak_from_this(), task = std::move(task)]() mutable {
            if (auto self = weak.lock()) task(*self);
        });
    }

    void setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                  std::shared_ptr<const gfx::Image> placeholder, unsigned options);
    bool isCurrent(const Waiter& waiter) const;
    // Drops the waiting entry of the waiter's request, if it is still the view's request.
    void release(const Waiter& waiter);
    // The view's request of `token` is over (the view went, or asked again): nothing of it
    // stays, and a picture nobody waits for any more is not fetched.
    void forget(const ui::ImageView* view, std::uint64_t token);
    void slowDownload(std::uint64_t serial);
    bool isWanted(const Load& load) const;
    // The distinct fits that the load's current waiters ask for.
    std::vector<Fit> fitsWanted(const Load& load) const;
    void readDisk(const std::string& url);
    void diskDone(const std::string& url, std::optional<Fitted> fitted);
    void enqueue(const std::string& url);
    void startDownloads();
    void downloaded(std::uint64_t serial, const net::HttpResponse& response);
    void deliver(const std::string& url, Fitted fitted);
    void fail(const std::string& url);

    std::filesystem::path folder;
    ImageMemoryCache memory;
    std::set<std::string> failed;
    std::unordered_map<const ui::ImageView*, Waiting> waiting;
    std::map<std::string, Load> loads;
    std::deque<std::string> queued, queuedLow;
    // Downloads in flight by serial; `downloading` counts those that hold a slot.
    std::map<std::uint64_t, Download> downloads;
    int downloading = 0;
    std::uint64_t nextToken = 0;
    std::uint64_t nextDownload = 0;
    std::shared_ptr<DecodeAccount> account = std::make_shared<DecodeAccount>();
    // Last, so that they stop first: no completion or task outlives the rest.
    std::unique_ptr<net::HttpClient> http = std::make_unique<net::HttpClient>();
    std::unique_ptr<Worker> worker = std::make_unique<Worker>();
};

void ImageLoader::Impl::setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                                 std::shared_ptr<const gfx::Image> placeholder, unsigned options) {
    imageView->setPendingLoad(nullptr);  // the earlier request, if any, is forgotten
    const bool retry = (options & ImageLoadOption::RetryFailed) != 0;
    if (!isLoadableURL(url) || (!retry && failed.count(url) != 0)) {
        imageView->setImage(std::move(placeholder));
        return;
    }
    const Fit fit = Fit::of(*imageView);
    if (auto image = memory.get(memoryKey(url, fit))) {
        imageView->setImage(std::move(image));
        return;
    }
    imageView->setImage(std::move(placeholder));
    const std::uint64_t token = ++nextToken;
    waiting[imageView.get()] = Waiting{imageView, token, url};
    auto ticket = std::make_shared<Ticket>();
    ticket->impl = weak_from_this();
    ticket->view = imageView.get();
    ticket->token = token;
    imageView->setPendingLoad(std::move(ticket));
    const bool low = (options & ImageLoadOption::LowPriority) != 0;
    auto [it, fresh] = loads.try_emplace(url);
    Load& load = it->second;
    load.waiters.push_back(Waiter{imageView.get(), token, fit});
    if (fresh) {
        load.lowPriority = low;
        readDisk(url);
    } else if (!low && load.lowPriority) {
        // A normal request for a waiting low-priority download moves it up.
        load.lowPriority = false;
        if (load.stage == Stage::Queued) {
            queued.push_back(url);
            startDownloads();
        }
    }
}

bool ImageLoader::Impl::isCurrent(const Waiter& waiter) const {
    auto it = waiting.find(waiter.view);
    return it != waiting.end() && it->second.token == waiter.token && !it->second.view.expired();
}

void ImageLoader::Impl::release(const Waiter& waiter) {
    auto it = waiting.find(waiter.view);
    if (it != waiting.end() && it->second.token == waiter.token) waiting.erase(it);
}

void ImageLoader::Impl::forget(const ui::ImageView* view, std::uint64_t token) {
    auto it = waiting.find(view);
    if (it == waiting.end() || it->second.token != token) return;
    const std::string url = std::move(it->second.url);
    waiting.erase(it);
    auto load = loads.find(url);
    if (load == loads.end()) return;
    std::erase_if(load->second.waiters, [&](const Waiter& w) { return w.view == view && w.token == token; });
    // Not yet fetched and wanted by nobody: dropped (its place in the queue is skipped).
    if (load->second.waiters.empty() && load->second.stage == Stage::Queued) loads.erase(load);
}

bool ImageLoader::Impl::isWanted(const Load& load) const {
    for (const Waiter& waiter : load.waiters) {
        if (isCurrent(waiter)) return true;
    }
    return false;
}

std::vector<Fit> ImageLoader::Impl::fitsWanted(const Load& load) const {
    std::vector<Fit> fits;
    std::set<std::string> keys;
    for (const Waiter& waiter : load.waiters) {
        if (isCurrent(waiter) && keys.insert(waiter.fit.key()).second) fits.push_back(waiter.fit);
    }
    return fits;
}

void ImageLoader::Impl::readDisk(const std::string& url) {
    auto it = loads.find(url);
    if (it == loads.end()) return;
    it->second.stage = Stage::Disk;
    worker->post(
        [self = weak_from_this(), url, path = folder / cacheKey(url), fits = fitsWanted(it->second),
         account = account] {
            std::optional<Fitted> fitted;
            if (auto bytes = readFile(path)) {
                fitted = decodeAndFit(url, *bytes, fits, *account);
                std::error_code error;
                if (!fitted) std::filesystem::remove(path, error);
            }
            base::RunLoop::main().post([self, url, fitted = std::move(fitted)]() mutable {
                if (auto impl = self.lock()) impl->diskDone(url, std::move(fitted));
            });
        });
}

void ImageLoader::Impl::diskDone(const std::string& url, std::optional<Fitted> fitted) {
    if (loads.find(url) == loads.end()) return;
    if (fitted) {
        deliver(url, std::move(*fitted));
    } else {
        enqueue(url);
    }
}

void ImageLoader::Impl::enqueue(const std::string& url) {
    auto it = loads.find(url);
    if (it == loads.end()) return;
    it->second.stage = Stage::Queued;
    (it->second.lowPriority ? queuedLow : queued).push_back(url);
    startDownloads();
}

void ImageLoader::Impl::startDownloads() {
    while (downloading < kMaxConcurrentDownloads && downloads.size() < kMaxDownloadsInFlight) {
        std::deque<std::string>& queue = !queued.empty() ? queued : queuedLow;
        if (queue.empty()) return;
        const std::string url = std::move(queue.front());
        queue.pop_front();
        auto it = loads.find(url);
        if (it == loads.end() || it->second.stage != Stage::Queued) continue;
        if (!isWanted(it->second)) {
            // Every view that asked has moved on (a reused cell): not worth the download.
            for (const Waiter& waiter : it->second.waiters) release(waiter);
            loads.erase(it);
            continue;
        }
        it->second.stage = Stage::Downloading;
        ++downloading;
        const std::uint64_t serial = ++nextDownload;
        Download& download = downloads[serial];
        download.url = url;
        download.patience =
            base::RunLoop::main().postDelayed(kSlotPatience, [self = weak_from_this(), serial] {
                if (auto impl = self.lock()) impl->slowDownload(serial);
            });
        net::HttpRequest request;
        request.method = "GET";
        request.url = url;
        request.stallTimeout = kStallTimeout;
        http->send(std::move(request), [self = weak_from_this(), serial](const net::HttpResponse& response) {
            if (auto impl = self.lock()) impl->downloaded(serial, response);
        });
    }
}

void ImageLoader::Impl::slowDownload(std::uint64_t serial) {
    auto it = downloads.find(serial);
    if (it == downloads.end() || !it->second.holdsSlot) return;
    it->second.holdsSlot = false;
    --downloading;
    startDownloads();
}

void ImageLoader::Impl::downloaded(std::uint64_t serial, const net::HttpResponse& response) {
    auto done = downloads.find(serial);
    if (done == downloads.end()) return;
    const std::string url = std::move(done->second.url);
    if (done->second.holdsSlot) --downloading;
    base::RunLoop::main().cancel(done->second.patience);
    downloads.erase(done);
    auto it = loads.find(url);
    if (it != loads.end()) {
        if (!response.succeeded()) {
            fail(url);
        } else {
            it->second.stage = Stage::Decoding;
            worker->post([self = weak_from_this(), url, body = response.body, path = folder / cacheKey(url),
                          fits = fitsWanted(it->second), account = account] {
                std::optional<Fitted> fitted = decodeAndFit(url, body, fits, *account);
                // Only bytes that decode are kept.
                if (fitted) writeFile(path, body);
                base::RunLoop::main().post([self, url, fitted = std::move(fitted)]() mutable {
                    auto impl = self.lock();
                    if (!impl) return;
                    if (fitted) {
                        impl->deliver(url, std::move(*fitted));
                    } else {
                        impl->fail(url);
                    }
                });
            });
        }
    }
    startDownloads();
}

void ImageLoader::Impl::deliver(const std::string& url, Fitted fitted) {
    auto it = loads.find(url);
    if (it == loads.end()) return;
    failed.erase(url);
    std::map<std::string, std::shared_ptr<const gfx::Image>> byKey;
    for (auto& [key, image] : fitted) {
        memory.put(key, image);
        byKey[key] = std::move(image);
    }
    std::vector<Waiter> left;
    for (const Waiter& waiter : it->second.waiters) {
        if (!isCurrent(waiter)) {
            release(waiter);  // its view went meanwhile
            continue;
        }
        auto made = byKey.find(memoryKey(url, waiter.fit));
        if (made == byKey.end()) {
            // Asked while the picture was being made for other sizes.
            left.push_back(waiter);
            continue;
        }
        std::shared_ptr<ui::ImageView> view = waiting[waiter.view].view.lock();
        waiting.erase(waiter.view);
        if (view) {
            view->setImage(made->second);
            view->setPendingLoad(nullptr);
        }
    }
    if (left.empty()) {
        loads.erase(it);
        return;
    }
    // The bytes are on disk by now: fit them again for the sizes still wanted.
    it->second.waiters = std::move(left);
    readDisk(url);
}

void ImageLoader::Impl::fail(const std::string& url) {
    auto it = loads.find(url);
    if (it == loads.end()) return;
    failed.insert(url);
    for (const Waiter& waiter : it->second.waiters) release(waiter);
    loads.erase(it);
}

// --- ImageLoader

ImageLoader& ImageLoader::shared() {
    // Never destroyed, like the HTTP client: no load in flight meets a loader torn down at exit.
    static ImageLoader* const loader =
        std::make_unique<ImageLoader>(base::Folders::caches() / "images").release();
    return *loader;
}

ImageLoader::ImageLoader(std::filesystem::path diskFolder, std::size_t memoryLimitBytes)
    : impl_(std::make_shared<Impl>(std::move(diskFolder), memoryLimitBytes)) {}

ImageLoader::~ImageLoader() = default;

bool ImageLoader::isLoadableURL(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::size_t hostStart = 0;
    if (startsWith("http://")) {
        hostStart = 7;
    } else if (startsWith("https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= url.size()) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#' || first == ':' || first == '@') return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::string ImageLoader::cacheKey(const std::string& url) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

double ImageLoader::scaleFor(const std::string& url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.find("@2x.") != std::string::npos ? 2.0 : 1.0;
}

std::filesystem::path ImageLoader::diskPathFor(const std::string& url) const {
    return impl_->folder / cacheKey(url);
}

const std::filesystem::path& ImageLoader::diskFolder() const {
    return impl_->folder;
}

const ImageMemoryCache& ImageLoader::memoryCache() const {
    return impl_->memory;
}

bool ImageLoader::hasFailed(const std::string& url) const {
    return impl_->failed.count(url) != 0;
}

std::size_t ImageLoader::heldForGoneViews() const {
    std::size_t n = 0;
    for (const auto& [view, waiting] : impl_->waiting) n += waiting.view.expired() ? 1 : 0;
    for (const auto& [url, load] : impl_->loads) {
        for (const Impl::Waiter& waiter : load.waiters) n += impl_->isCurrent(waiter) ? 0 : 1;
    }
    return n;
}

std::size_t ImageLoader::largestDecodeBytes() const {
    return impl_->account->largest.load();
}

std::size_t ImageLoader::pendingCount() const {
    std::size_t n = 0;
    for (const auto& [view, waiting] : impl_->waiting) {
        if (!waiting.view.expired()) ++n;
    }
    return n;
}

std::shared_ptr<const gfx::Image> ImageLoader::cachedImage(const std::string& url,
                                                           const ui::ImageView& imageView) const {
    return impl_->memory.get(memoryKey(url, Fit::of(imageView)));
}

void ImageLoader::clearMemoryCache() {
    impl_->memory.clear();
}

void ImageLoader::clearDiskCache() {
    impl_->worker->post([folder = impl_->folder] {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    });
}

void ImageLoader::waitForDiskAndDecoding() {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    impl_->worker->post([done] { done->set_value(); });
    finished.wait();
}

void ImageLoader::cancel(ui::ImageView& imageView) {
    imageView.setPendingLoad(nullptr);
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                           std::shared_ptr<const gfx::Image> placeholder, unsigned options) {
    ui::assertMainThread();
    if (!imageView) return;
    impl_->setImage(imageView, url, std::move(placeholder), options);
}

std::shared_ptr<const gfx::Image> ImageLoader::fitted(const std::shared_ptr<const gfx::Image>& image,
                                                      gfx::Size bounds, ui::ContentMode mode,
                                                      double screenScale) {
    if (!image || !(bounds.width > 0) || !(bounds.height > 0) || !std::isfinite(bounds.width) ||
        !std::isfinite(bounds.height) || !(screenScale > 0) || !std::isfinite(screenScale)) {
        return image;
    }
    const gfx::Rect drawn = ui::ImageView::imageRect(mode, image->size(), {{0, 0}, bounds});
    const double w = std::ceil(drawn.width() * screenScale - 1e-6),
                 h = std::ceil(drawn.height() * screenScale - 1e-6);
    if (!(w >= 1) || !(h >= 1) || w > image->pixelWidth() || h > image->pixelHeight() ||
        (w == image->pixelWidth() && h == image->pixelHeight())) {
        return image;
    }
    auto smaller = image->resized(static_cast<int>(w), static_cast<int>(h), screenScale);
    return smaller ? smaller : image;
}

}  // namespace kit
