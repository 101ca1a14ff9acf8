#include "kit/ImageLoader.h"

#include <openssl/evp.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"
#include "ui/ImageView.h"

namespace kit {

namespace {

// A file larger than this in the cache folder is not an image the loader wrote.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Runs `task` on the main run loop unless the loader that `alive` belongs to is gone by then.
template <class Task>
void postToMain(std::weak_ptr<bool> alive, Task task) {
    base::RunLoop::main().post([alive = std::move(alive), task = std::move(task)]() mutable {
        if (alive.lock()) task();
    });
}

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

}  // namespace

// One thread that runs the loader's disk and decoding tasks in order.
class ImageLoader::Worker {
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

ImageLoader& ImageLoader::shared() {
    // Never destroyed, like the HTTP client: no load in flight meets a loader torn down at exit.
    static ImageLoader* const loader =
        std::make_unique<ImageLoader>(base::Folders::caches() / "images").release();
    return *loader;
}

ImageLoader::ImageLoader(std::filesystem::path diskFolder, std::size_t memoryLimitBytes)
    : folder_(std::move(diskFolder)),
      memory_(memoryLimitBytes),
      http_(std::make_unique<net::HttpClient>()),
      worker_(std::make_unique<Worker>()) {}

ImageLoader::~ImageLoader() {
    alive_.reset();
    http_.reset();
    worker_.reset();
}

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
    return folder_ / cacheKey(url);
}

std::size_t ImageLoader::pendingCount() const {
    std::size_t n = 0;
    for (const auto& [view, waiting] : waiting_) {
        if (!waiting.view.expired()) ++n;
    }
    return n;
}

std::shared_ptr<const gfx::Image> ImageLoader::cachedImage(const std::string& url) {
    return memory_.get(url);
}

void ImageLoader::clearMemoryCache() {
    memory_.clear();
}

void ImageLoader::clearDiskCache() {
    worker_->post([folder = folder_] {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    });
}

void ImageLoader::cancel(const ui::ImageView& imageView) {
    waiting_.erase(&imageView);
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                           std::shared_ptr<const gfx::Image> placeholder, unsigned options) {
    ui::assertMainThread();
    if (!imageView) return;
    cancel(*imageView);
    const bool retry = (options & ImageLoadOption::RetryFailed) != 0;
    if (!isLoadableURL(url) || (!retry && hasFailed(url))) {
        imageView->setImage(std::move(placeholder));
        return;
    }
    if (auto image = memory_.get(url)) {
        imageView->setImage(std::move(image));
        return;
    }
    imageView->setImage(std::move(placeholder));
    const std::uint64_t token = ++nextToken_;
    waiting_[imageView.get()] = Waiting{imageView, token};
    const bool low = (options & ImageLoadOption::LowPriority) != 0;
    auto [it, fresh] = loads_.try_emplace(url);
    Load& load = it->second;
    load.waiters.emplace_back(imageView.get(), token);
    if (fresh) {
        load.lowPriority = low;
        readDisk(url);
    } else if (!low && load.lowPriority) {
        // A normal request for a waiting low-priority download moves it up.
        load.lowPriority = false;
        if (load.stage == Stage::Queued) {
            queued_.push_back(url);
            startDownloads();
        }
    }
}

void ImageLoader::readDisk(const std::string& url) {
    worker_->post(
        [this, alive = std::weak_ptr<bool>(alive_), url, path = diskPathFor(url), scale = scaleFor(url)] {
            std::shared_ptr<const gfx::Image> image;
            if (auto bytes = readFile(path)) {
                image = gfx::Image::fromEncoded(*bytes, scale);
                std::error_code error;
                if (!image) std::filesystem::remove(path, error);
            }
            postToMain(alive,
                       [this, url, image = std::move(image)]() mutable { diskDone(url, std::move(image)); });
        });
}

bool ImageLoader::isWanted(const Load& load) const {
    for (const auto& [view, token] : load.waiters) {
        auto it = waiting_.find(view);
        if (it != waiting_.end() && it->second.token == token && !it->second.view.expired()) return true;
    }
    return false;
}

void ImageLoader::diskDone(const std::string& url, std::shared_ptr<const gfx::Image> image) {
    auto it = loads_.find(url);
    if (it == loads_.end()) return;
    if (image) {
        finish(url, std::move(image));
        return;
    }
    enqueue(url, it->second.lowPriority);
}

void ImageLoader::enqueue(const std::string& url, bool lowPriority) {
    auto it = loads_.find(url);
    if (it == loads_.end()) return;
    it->second.stage = Stage::Queued;
    (lowPriority ? queuedLow_ : queued_).push_back(url);
    startDownloads();
}

void ImageLoader::startDownloads() {
    while (downloading_ < kMaxConcurrentDownloads) {
        std::deque<std::string>& queue = !queued_.empty() ? queued_ : queuedLow_;
        if (queue.empty()) return;
        const std::string url = std::move(queue.front());
        queue.pop_front();
        auto it = loads_.find(url);
        if (it == loads_.end() || it->second.stage != Stage::Queued) continue;
        if (!isWanted(it->second)) {
            // Every view that asked has moved on (a reused cell): not worth the download.
            for (const auto& [view, token] : it->second.waiters) {
                auto w = waiting_.find(view);
                if (w != waiting_.end() && w->second.token == token) waiting_.erase(w);
            }
            loads_.erase(it);
            continue;
        }
        it->second.stage = Stage::Downloading;
        ++downloading_;
        net::HttpRequest request;
        request.method = "GET";
        request.url = url;
        http_->send(std::move(request),
                    [this, alive = std::weak_ptr<bool>(alive_), url](const net::HttpResponse& response) {
                        if (alive.lock()) downloaded(url, response);
                    });
    }
}

void ImageLoader::downloaded(const std::string& url, const net::HttpResponse& response) {
    --downloading_;
    auto it = loads_.find(url);
    if (it != loads_.end()) {
        if (!response.succeeded()) {
            finish(url, nullptr);
        } else {
            it->second.stage = Stage::Decoding;
            worker_->post([this, alive = std::weak_ptr<bool>(alive_), url, body = response.body,
                           path = diskPathFor(url), scale = scaleFor(url)] {
                std::shared_ptr<const gfx::Image> image = gfx::Image::fromEncoded(body, scale);
                // Only bytes that decode are kept.
                if (image) writeFile(path, body);
                postToMain(alive, [this, url, image = std::move(image)]() mutable {
                    finish(url, std::move(image));
                });
            });
        }
    }
    startDownloads();
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<const gfx::Image> image) {
    auto it = loads_.find(url);
    if (it == loads_.end()) return;
    const Load load = std::move(it->second);
    loads_.erase(it);
    if (image) {
        memory_.put(url, image);
        failed_.erase(url);
    } else {
        failed_.insert(url);
    }
    for (const auto& [viewKey, token] : load.waiters) {
        auto w = waiting_.find(viewKey);
        if (w == waiting_.end() || w->second.token != token) continue;
        std::shared_ptr<ui::ImageView> view = w->second.view.lock();
        waiting_.erase(w);
        if (view && image) view->setImage(image);
    }
}

}  // namespace kit
