/*
 * Tests the image loader that puts pictures fetched over HTTP into image views. It keeps fitted
 * pictures in a memory cache and the downloaded bytes on disk under a hash of the URL, and a
 * stalled server must not block its download slots. Each fixture test gets a fresh folder, a
 * loader caching under its images subfolder, and a fake server serving green and blue 8 x 6 PNGs;
 * waitFor turns the main run loop, whose clock is set to manual, until a condition holds.
 * HeldReply holds back one reply so that a download stays in flight, and pngOf and rowsOf build
 * unusual or hostile PNGs byte by byte. Free-standing tests cover fitting, cache cost and naming.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "kit/ImageLoader.h"
#include "kit/ImageMemoryCache.h"
#include "support/FakeServer.h"
#include "ui/ImageView.h"

namespace fs = std::filesystem;
using kit::ImageLoader;
namespace Option = kit::ImageLoadOption;

namespace {

// The options the app passes; with RetryFailed a URL that failed is tried again on the next
// request, as the failure test shows.
constexpr unsigned kAppOptions = Option::RetryFailed | Option::LowPriority;

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty string, because
// both iterators then start at the end.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A server on 127.0.0.1 for one GET, whose reply (these bytes as a PNG) goes out only once
// release() is called: a download that is surely under way while the test acts.
class HeldReply {
public:
    // The socket binds to port 0 on loopback, so the system picks a free port that getsockname
    // reads back; serve starts on its own thread at once and blocks in accept.
    explicit HeldReply(std::string body) : body_(std::move(body)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_, 1) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
        thread_ = std::thread([this] { serve(); });
    }
    // release comes first so that a serve thread waiting for it can finish, and the join follows
    // both release and shutdown so that it cannot wait forever.
    ~HeldReply() {
        release();
        ::shutdown(fd_, SHUT_RDWR);  // wakes a waiting accept
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Becomes true once the request's headers have been read, while the reply is still held back.
    bool requested() {
        std::lock_guard lock(mutex_);
        return requested_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    // Reads until the blank line that ends the headers or until the peer stops sending, flags the
    // request, blocks until release, then sends the whole PNG with its length and a closing
    // connection.
    void serve() {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::unique_lock lock(mutex_);
            requested_ = true;
            changed_.wait(lock, [this] { return released_; });
        }
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
            std::to_string(body_.size()) + "\r\n\r\n" + body_;
        std::size_t sent = 0;
        while (sent < reply.size()) {
            // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE in the
            // test process; the loop then just stops sending.
            const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(client);
    }

    std::string body_;
    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false, released_ = false;
    std::thread thread_;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On the manual clock, time on the loop passes only when a test moves it, as the
        // stalled-download test does with advance.
        base::RunLoop::main().useManualClock();
        std::string pattern = (fs::temp_directory_path() / "kit-images-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        // The loader's disk cache sits under images in the fresh folder, so every test starts with
        // none.
        loader = std::make_unique<ImageLoader>(folder / "images");
        // png also leaves green.png and blue.png in the folder, and later checks read these back
        // to compare them with the disk cache.
        server.serveFile("/green.png", png(gfx::Color::rgb255(0, 255, 0), "green"), "image/png");
        server.serveFile("/blue.png", png(gfx::Color::rgb255(0, 0, 255), "blue"), "image/png");
    }
    void TearDown() override {
        // The loader is destroyed before the main loop is reset and the folder removed.
        loader.reset();
        base::RunLoop::main().reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }
    // The bytes of an 8 x 6 PNG of one colour.
    std::string png(const gfx::Color& color, const std::string& name) {
        const fs::path path = folder / (name + ".png");
        EXPECT_TRUE(gfx::Image::solid(color, {8, 6})->writePng(path));
        return readBytes(path);
    }
    std::shared_ptr<ui::ImageView> view() { return std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 40, 40}); }
    // Runs the main loop until `done` holds (polled, since a server thread may be what makes
    // it hold), for at most five seconds.
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::steady_clock::duration patience = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            base::RunLoop::main().runFor(std::chrono::milliseconds(2));
        }
        return true;
    }
    // True only when the image is 8 x 6, the size of the served PNGs, and the pixel at (3, 3) is
    // within 0.01 of each channel, given as 0 to 255.
    static bool shows(const ui::ImageView& v, int r, int g, int b) {
        if (!v.image() || v.image()->pixelWidth() != 8 || v.image()->pixelHeight() != 6) return false;
        const gfx::Color c = v.image()->pixel(3, 3);
        auto near = [](double a, int b) { return std::fabs(a - b / 255.0) < 0.01; };
        return near(c.red, r) && near(c.green, g) && near(c.blue, b);
    }
    static bool showsGreen(const ui::ImageView& v) { return shows(v, 0, 255, 0); }
    static bool showsBlue(const ui::ImageView& v) { return shows(v, 0, 0, 255); }

    fs::path folder;
    support::FakeServer server;
    std::unique_ptr<ImageLoader> loader;
    std::shared_ptr<const gfx::Image> placeholder = gfx::Image::solid(gfx::Color::redColor(), {2, 2});
};

TEST_F(ImageLoaderTest, LoadsFromTheServerOnceThenFromMemoryThenFromDisk) {
    const std::string url = server.url("/green.png");
    // Two cells asking at once share one download.
    auto first = view(), second = view();
    // Both requests are made before any turn of the loop, so the second joins the first one's
    // download.
    loader->setImage(first, url, placeholder, kAppOptions);
    loader->setImage(second, url, placeholder, kAppOptions);
    EXPECT_EQ(first->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return showsGreen(*first) && showsGreen(*second); }));
    EXPECT_EQ(server.getCount("/green.png"), 1u);
    EXPECT_EQ(loader->pendingCount(), 0u);
    // The disk copy lies in the loader's images folder under a 64-character name and holds the
    // server's bytes unchanged.
    const fs::path file = loader->diskPathFor(url);
    EXPECT_EQ(file.parent_path(), folder / "images");
    EXPECT_EQ(file.filename().string().size(), 64u);
    EXPECT_EQ(readBytes(file), readBytes(folder / "green.png"));

    // From the memory cache: set inside the call.
    auto third = view();
    loader->setImage(third, url, placeholder, kAppOptions);
    EXPECT_TRUE(showsGreen(*third));

    // After a restart, from the disk: the placeholder first, then the image, no GET.
    loader = std::make_unique<ImageLoader>(folder / "images");
    auto fourth = view();
    loader->setImage(fourth, url, placeholder, kAppOptions);
    EXPECT_EQ(fourth->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return showsGreen(*fourth); }));
    EXPECT_EQ(server.getCount("/green.png"), 1u);

    // The same after emptying the memory cache.
    loader->clearMemoryCache();
    auto fifth = view();
    // With a null placeholder the view stays empty until the disk copy arrives.
    loader->setImage(fifth, url, nullptr, kAppOptions);
    EXPECT_EQ(fifth->image(), nullptr);
    ASSERT_TRUE(waitFor([&] { return showsGreen(*fifth); }));
    EXPECT_EQ(server.getCount("/green.png"), 1u);
}

TEST_F(ImageLoaderTest, ACancelledRequestNeverLands) {
    const std::string green = server.url("/green.png"), blue = server.url("/blue.png");
    auto cached = view();
    loader->setImage(cached, blue, nullptr);
    ASSERT_TRUE(waitFor([&] { return showsBlue(*cached); }));

    // A reused cell: asked for a picture whose download is under way, then for blue (from
    // memory). The late picture is kept on disk, but the cell keeps blue.
    HeldReply held(readBytes(folder / "green.png"));
    const std::string late = held.url("/late.png");
    auto cell = view();
    loader->setImage(cell, late, placeholder, kAppOptions);
    // Waiting until the server has seen the request makes sure the download is in flight before
    // the cell is reused.
    ASSERT_TRUE(waitFor([&] { return held.requested(); }));
    loader->setImage(cell, blue, placeholder, kAppOptions);
    EXPECT_TRUE(showsBlue(*cell));
    held.release();
    // The disk file shows that the late download finished; the next 20 ms of loop turns give any
    // stray delivery to the cell time to land, and the check after them rules one out.
    ASSERT_TRUE(waitFor([&] { return fs::exists(loader->diskPathFor(late)); }));
    base::RunLoop::main().runFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(showsBlue(*cell));

    // Cancelled outright, or destroyed while waiting: nothing is set.
    loader->clearMemoryCache();
    auto cancelled = view(), destroyed = view(), waiting = view();
    loader->setImage(cancelled, late, placeholder, kAppOptions);
    loader->setImage(destroyed, late, placeholder, kAppOptions);
    loader->setImage(waiting, late, placeholder, kAppOptions);
    loader->cancel(*cancelled);
    // Dropping the only reference destroys this view while its request is pending.
    destroyed.reset();
    ASSERT_TRUE(waitFor([&] { return showsGreen(*waiting); }));
    EXPECT_EQ(cancelled->image(), placeholder);
    EXPECT_EQ(loader->pendingCount(), 0u);
}

TEST_F(ImageLoaderTest, OnlyHttpAndHttpsUrlsAreLoaded) {
    const char* urls[] = {"",
                          "file:///etc/passwd",
                          "ftp://127.0.0.1/green.png",
                          "garbage",
                          "http://",
                          "https:///green.png",
                          "http://127.0.0.1/green .png",
                          "data:image/png;base64,AAAA",
                          "//127.0.0.1/green.png"};
    for (const char* url : urls) {
        auto v = view();
        // The black image shows that the refusal replaces whatever the view had.
        v->setImage(gfx::Image::solid(gfx::Color::black(), {1, 1}));
        // A refused URL sets the placeholder at once, and a null placeholder empties the view;
        // nothing becomes pending.
        loader->setImage(v, url, placeholder, kAppOptions);
        EXPECT_EQ(v->image(), placeholder) << url;
        loader->setImage(v, url, nullptr, kAppOptions);
        EXPECT_EQ(v->image(), nullptr) << url;
    }
    EXPECT_EQ(loader->pendingCount(), 0u);
    // A null view is ignored and starts no request.
    loader->setImage(nullptr, server.url("/green.png"), placeholder);
    EXPECT_EQ(loader->pendingCount(), 0u);
    // The scheme check ignores case.
    EXPECT_TRUE(ImageLoader::isLoadableURL("HTTPS://example.com/a.png"));
    // No URL here reached the server, not even the valid one given with a null view.
    EXPECT_EQ(server.requestCount(), 0u);
}

struct FailureCase {
    const char* name;
    const char* path;
    bool served;  // a text body served with status 200; else nothing there (404)
};
// The case's name where GoogleTest shows the parameter (test lists, failures).
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The fixture rerun once for each FailureCase.
class ImageLoaderFailureTest : public ImageLoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImageLoaderFailureTest, AFailedUrlKeepsThePlaceholderIsNotCachedAndIsTriedAgainOnlyWithTheOption) {
    const FailureCase& c = GetParam();
    if (c.served) server.serveFile(c.path, "<html>not an image</html>", "text/html");
    const std::string url = server.url(c.path);
    auto v = view();
    loader->setImage(v, url, placeholder, kAppOptions);
    // A URL counts as failed once it is marked so and no request remains.
    ASSERT_TRUE(waitFor([&] { return loader->hasFailed(url) && loader->pendingCount() == 0; }));
    EXPECT_EQ(v->image(), placeholder);
    EXPECT_EQ(server.getCount(c.path), 1u);
    // Nothing was kept for the failed URL, neither a fitted image for this view nor a disk file.
    EXPECT_EQ(loader->cachedImage(url, *v), nullptr);
    EXPECT_FALSE(fs::exists(loader->diskPathFor(url)));

    // Without the option the URL is not asked for again.
    loader->setImage(v, url, nullptr, Option::LowPriority);
    EXPECT_EQ(v->image(), nullptr);
    EXPECT_EQ(loader->pendingCount(), 0u);

    // With it, it is; and once it is there, it loads.
    server.serveFile(c.path, readBytes(folder / "green.png"), "image/png");
    loader->setImage(v, url, placeholder, kAppOptions);
    // With RetryFailed the request is pending as soon as setImage returns, and a success clears
    // the failed mark.
    EXPECT_EQ(loader->pendingCount(), 1u);
    ASSERT_TRUE(waitFor([&] { return showsGreen(*v); }));
    EXPECT_EQ(server.getCount(c.path), 2u);
    EXPECT_FALSE(loader->hasFailed(url));
}

// The third argument names each instance by its case, such as NotAnImage, in place of an index.
INSTANTIATE_TEST_SUITE_P(Bodies, ImageLoaderFailureTest,
                         ::testing::Values(FailureCase{"NotAnImage", "/page.png", true},
                                           FailureCase{"Missing", "/missing.png", false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// PNG bytes of these rows (each starting with its filter byte), with an optional palette.
std::string pngOf(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                  const std::string& rows, const std::string& palette = {}) {
    // The standard eight-byte PNG signature.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    // Big-endian 32 bits, the way PNG stores sizes, lengths and CRCs.
    const auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // Each chunk is its data length, then its type and data, then the zlib CRC-32 of type plus
    // data.
    const auto chunk = [&](const char* type, const std::string& data) {
        const std::string body = type + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        out += be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
    };
    // IHDR's 13 bytes: width, height, bit depth, colour type, then zero for the compression,
    // filter and interlace methods.
    chunk("IHDR", be32(width) + be32(height) + char(bitDepth) + char(colourType) + std::string(3, '\0'));
    if (!palette.empty()) chunk("PLTE", palette);
    // compressBound leaves room for the worst case; compress2 at level 9 writes a zlib stream and
    // sets size to the bytes it used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return out;
}

// `height` rows of `count` copies of `bytes` (a pixel, or a byte of eight one-bit pixels),
// each after filter byte 0.
std::string rowsOf(std::size_t count, std::size_t height, const std::string& bytes) {
    // For example, rowsOf(2, 3, "ab") gives three rows of "\0abab", 15 bytes in all.
    std::string row(1, '\0');
    for (std::size_t i = 0; i < count; ++i) row += bytes;
    std::string rows;
    rows.reserve(row.size() * height);
    for (std::size_t y = 0; y < height; ++y) rows += row;
    return rows;
}

// decodes says whether the picture must load; the colour and pixel count are checked only for one
// that does.
struct Hostile {
    const char* name;
    std::string bytes;
    bool decodes;
    int red, green, blue;  // of a decoded one
    std::size_t pixels;    // of a decoded one
};

std::vector<Hostile> hostilePictures() {
    std::vector<Hostile> table;
    // 20000 x 20000 one-bit grey, every pixel there: 400 million pixels in some 50 KB.
    table.push_back({"HugeAndReal", pngOf(20000, 20000, 1, 0, rowsOf(2500, 20000, std::string(1, '\0'))),
                     false, 0, 0, 0, 0});
    // A header that claims far more than its data holds.
    table.push_back({"HugeClaimed", pngOf(100000, 100000, 8, 6, rowsOf(16, 2, "\x7f")), false, 0, 0, 0, 0});
    // Within Cairo's sides but over the pixel limit.
    table.push_back(
        {"OverThePixelLimit", pngOf(5000, 5000, 8, 0, rowsOf(5000, 5000, "\x40")), false, 0, 0, 0, 0});
    // A JPEG whose frame header claims 60000 x 60000.
    table.push_back({"HugeJpeg",
                     std::string("\xff\xd8\xff\xc0\x00\x0b\x08\xea\x60\xea\x60\x01\x01\x11\x00\xff\xd9", 17),
                     false, 0, 0, 0, 0});
    // A 64 x 48 8-bit grey picture, used whole and also cut short.
    const std::string grey = pngOf(64, 48, 8, 0, rowsOf(64, 48, "\x80"));
    table.push_back({"Truncated", grey.substr(0, grey.size() / 2), false, 0, 0, 0, 0});
    // 33 bytes keep the 8-byte signature and the whole IHDR chunk, 4 + 4 + 13 + 4 bytes, and
    // nothing after it.
    table.push_back({"HeaderOnly", grey.substr(0, 33), false, 0, 0, 0, 0});
    table.push_back({"Grey", grey, true, 128, 128, 128, 64 * 48});
    // Colour type 4 is grey with alpha, two bytes per pixel.
    table.push_back(
        {"GreyWithAlpha", pngOf(30, 20, 8, 4, rowsOf(30, 20, "\x60\xff")), true, 96, 96, 96, 30 * 20});
    // Colour type 3 looks each pixel up in the PLTE chunk, whose entries are three bytes each.
    table.push_back({"Palette",
                     pngOf(40, 40, 8, 3, rowsOf(40, 40, "\x01"), std::string("\0\0\0\x20\xc0\x60", 6)), true,
                     32, 192, 96, 40 * 40});
    // Colour type 2 at 16 bits takes six bytes per pixel and must come out as the 8-bit values
    // listed.
    table.push_back({"SixteenBitRgb",
                     pngOf(32, 16, 16, 2, rowsOf(32, 16, std::string("\xff\xff\0\0\x80\x80", 6))), true, 255,
                     0, 128, 32 * 16});
    return table;
}

}  // namespace

TEST_F(ImageLoaderTest, HostilePicturesAreRefusedFromTheirHeaderOrDecodedWithinTheirPixels) {
    for (const Hostile& picture : hostilePictures()) {
        SCOPED_TRACE(picture.name);
        // A loader of its own, so its accounting is of this picture alone.
        auto own = std::make_unique<ImageLoader>(folder / picture.name);
        const std::string path = std::string("/") + picture.name;
        server.serveFile(path, picture.bytes, "image/png");
        const std::string url = server.url(path);
        auto v = std::make_shared<ui::ImageView>();  // no size: the picture as it is
        own->setImage(v, url, nullptr, kAppOptions);
        // Success and failure both end with nothing pending.
        ASSERT_TRUE(waitFor([&] { return own->pendingCount() == 0; }));
        if (!picture.decodes) {
            EXPECT_TRUE(own->hasFailed(url));
            EXPECT_EQ(v->image(), nullptr) << "the square stays white";
            // A largestDecodeBytes of 0 shows that the refusal came from the header, before any
            // pixel buffer was made.
            EXPECT_EQ(own->largestDecodeBytes(), 0u) << "not a pixel was decoded";
            EXPECT_FALSE(fs::exists(own->diskPathFor(url)));
            continue;
        }
        ASSERT_TRUE(v->image());
        EXPECT_EQ(static_cast<std::size_t>(v->image()->pixelWidth() * v->image()->pixelHeight()),
                  picture.pixels);
        // For Grey this is 64 * 48 * 4 = 12288 bytes.
        EXPECT_EQ(own->largestDecodeBytes(), picture.pixels * 4) << "one 32-bit pixel each, once";
        const gfx::Color c = v->image()->pixel(3, 3);
        EXPECT_NEAR(c.red * 255, picture.red, 1.5);
        EXPECT_NEAR(c.green * 255, picture.green, 1.5);
        EXPECT_NEAR(c.blue * 255, picture.blue, 1.5);
        EXPECT_NEAR(c.alpha, 1, 0.01);
        // Lets the background disk writes and decoding finish before `own` is destroyed at the end
        // of the iteration.
        own->waitForDiskAndDecoding();
    }
}

TEST_F(ImageLoaderTest, DownloadsThatNeverFinishHoldBackNoOtherPicture) {
    // More stalled downloads than the loader runs at once, all asked for first.
    std::vector<std::shared_ptr<ui::ImageView>> stalled;
    // One more stalled request than there are slots, so every slot is taken and one request still
    // waits before green is asked for.
    for (int i = 0; i < ImageLoader::kMaxConcurrentDownloads + 1; ++i) {
        const std::string path = "/stalled-" + std::to_string(i) + ".png";
        server.serveResponse(path,
                             support::Response::slow(std::chrono::hours(1), support::Response::error(404)));
        stalled.push_back(view());
        loader->setImage(stalled.back(), server.url(path), nullptr, kAppOptions);
    }
    auto green = view();
    loader->setImage(green, server.url("/green.png"), nullptr, kAppOptions);
    // Once the server has seen as many requests as there are slots, another 100 ms of loop turns
    // bring no further request, green's included.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() >= ImageLoader::kMaxConcurrentDownloads; }));
    base::RunLoop::main().runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), std::size_t{ImageLoader::kMaxConcurrentDownloads});
    EXPECT_EQ(server.getCount("/green.png"), 0u) << "queued behind the stalled ones at first";

    // A second later on the loop's clock the stalled ones no longer hold their places.
    base::RunLoop::main().advance(base::Millis{1000});
    ASSERT_TRUE(waitFor([&] { return showsGreen(*green); }));

    // The stalled ones give up by themselves after a few seconds of real time, and fail.
    ASSERT_TRUE(waitFor([&] { return loader->pendingCount() == 0; }, std::chrono::seconds(20)));
    for (std::size_t i = 0; i < stalled.size(); ++i) {
        EXPECT_TRUE(loader->hasFailed(server.url("/stalled-" + std::to_string(i) + ".png"))) << i;
        EXPECT_EQ(stalled[i]->image(), nullptr);
    }
    // Nothing is held for views that have gone.
    EXPECT_EQ(loader->heldForGoneViews(), 0u);
}

TEST_F(ImageLoaderTest, AViewThatGoesOrAsksAgainLeavesNothingBehind) {
    server.serveResponse("/slow.png",
                         support::Response::slow(std::chrono::hours(1), support::Response::error(404)));
    auto gone = view(), replaced = view(), stays = view();
    for (const auto& v : {gone, replaced, stays})
        loader->setImage(v, server.url("/slow.png"), nullptr, kAppOptions);
    // The second request replaces this view's first one; destroying gone then drops its request at
    // once, so only the requests of stays and replaced remain pending.
    loader->setImage(replaced, server.url("/green.png"), nullptr, kAppOptions);
    gone.reset();
    EXPECT_EQ(loader->heldForGoneViews(), 0u);
    EXPECT_EQ(loader->pendingCount(), 2u);
    ASSERT_TRUE(waitFor([&] { return showsGreen(*replaced); }));
    EXPECT_EQ(loader->pendingCount(), 1u);
    // cancel removes the last pending request before it returns.
    loader->cancel(*stays);
    EXPECT_EQ(loader->pendingCount(), 0u);
    EXPECT_EQ(loader->heldForGoneViews(), 0u);
}

TEST_F(ImageLoaderTest, ACorruptCacheFileIsFetchedAgain) {
    const std::string url = server.url("/green.png");
    // A cache file of non-PNG bytes is put where the loader looks for this URL.
    fs::create_directories(loader->diskPathFor(url).parent_path());
    std::ofstream(loader->diskPathFor(url), std::ios::binary) << "half a png";
    auto v = view();
    loader->setImage(v, url, placeholder, kAppOptions);
    ASSERT_TRUE(waitFor([&] { return showsGreen(*v); }));
    EXPECT_EQ(server.getCount("/green.png"), 1u);
    // The bad file has been overwritten with the downloaded bytes.
    EXPECT_EQ(readBytes(loader->diskPathFor(url)), readBytes(folder / "green.png"));
}

// A 400 x 300 picture: a wide photograph's shape, larger than the views that show it.
std::shared_ptr<const gfx::Image> largePicture() {
    return gfx::Image::solid(gfx::Color::rgb255(200, 120, 40), {400, 300});
}

TEST(ImageLoaderFit, APictureIsReducedToThePixelsItIsDrawnAtAndNeverEnlarged) {
    using Mode = ui::ContentMode;
    struct Case {
        const char* name;
        gfx::Size bounds;
        Mode mode;
        double screenScale;
        int pixelWidth, pixelHeight;  // 0: the picture itself
    } cases[] = {
        {"fill at scale 2", {40, 40}, Mode::ScaleToFill, 2, 80, 80},
        {"fill at scale 1", {40, 40}, Mode::ScaleToFill, 1, 40, 40},
        {"aspect fit", {40, 40}, Mode::ScaleAspectFit, 2, 80, 60},
        {"aspect fill (partial pixels round up)", {40, 40}, Mode::ScaleAspectFill, 2, 107, 80},
        {"as large as the picture", {200, 150}, Mode::ScaleToFill, 2, 0, 0},
        {"larger than the picture", {300, 300}, Mode::ScaleToFill, 2, 0, 0},
        {"wider but lower", {500, 100}, Mode::ScaleToFill, 1, 0, 0},
        {"as wide but lower", {400, 100}, Mode::ScaleToFill, 1, 400, 100},
        {"centred: drawn at its own size", {40, 40}, Mode::Center, 2, 0, 0},
        {"no size", {0, 0}, Mode::ScaleToFill, 2, 0, 0},
    };
    const auto picture = largePicture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For aspect fill the 400 x 300 picture must cover 40 x 40 points, so the factor is
        // 40/300: 53.3 x 40 points, or 106.7 x 80 pixels at scale 2, rounded up to 107 x 80.
        // Aspect fit takes 40/400 instead: 40 x 30 points, or 80 x 60 pixels.
        const auto fitted = ImageLoader::fitted(picture, c.bounds, c.mode, c.screenScale);
        ASSERT_TRUE(fitted);
        // The very same object comes back when fitting would enlarge a side (300 x 300 at scale 2,
        // or 500 wide), when the pixels would equal the picture's (200 x 150 at scale 2), for
        // Center, and for an empty size.
        if (c.pixelWidth == 0) {
            EXPECT_EQ(fitted, picture);
            continue;
        }
        EXPECT_EQ(fitted->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(fitted->pixelHeight(), c.pixelHeight);
        EXPECT_EQ(fitted->scale(), c.screenScale);
        // Drawn in the same place as the picture would be.
        const gfx::Rect before = ui::ImageView::imageRect(c.mode, picture->size(), {{0, 0}, c.bounds});
        const gfx::Rect after = ui::ImageView::imageRect(c.mode, fitted->size(), {{0, 0}, c.bounds});
        // The tolerance is one pixel, 1/scale points.
        EXPECT_NEAR(after.width(), before.width(), 1.0 / c.screenScale);
        EXPECT_NEAR(after.height(), before.height(), 1.0 / c.screenScale);
        // The colour survives the averaging, edges included.
        for (const auto& [x, y] : {std::pair{0, 0}, {c.pixelWidth - 1, c.pixelHeight - 1}}) {
            const gfx::Color p = fitted->pixel(x, y);
            EXPECT_NEAR(p.red, 200 / 255.0, 0.01);
            EXPECT_NEAR(p.alpha, 1.0, 0.01);
        }
    }
}

TEST_F(ImageLoaderTest, EachViewGetsThePictureFittedToItsSizeFromOneDownload) {
    const fs::path file = folder / "large.png";
    ASSERT_TRUE(largePicture()->writePng(file));
    server.serveFile("/large.png", readBytes(file), "image/png");
    const std::string url = server.url("/large.png");

    auto thumb = view();  // 40 x 40 points
    auto wide = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 100, 75});
    loader->setImage(thumb, url, placeholder, kAppOptions);
    loader->setImage(wide, url, placeholder, kAppOptions);
    ASSERT_TRUE(waitFor([&] { return loader->pendingCount() == 0; }));
    ASSERT_TRUE(thumb->image() && wide->image());
    // The loader fits at scale 2 here: 40 x 40 points become 80 x 80 pixels, and 100 x 75 become
    // 200 x 150.
    EXPECT_EQ(thumb->image()->pixelWidth(), 80);
    EXPECT_EQ(thumb->image()->pixelHeight(), 80);
    EXPECT_EQ(wide->image()->pixelWidth(), 200);
    EXPECT_EQ(wide->image()->pixelHeight(), 150);
    EXPECT_EQ(server.getCount("/large.png"), 1u);
    // The memory cache holds the fitted pixels only, and counts them.
    EXPECT_EQ(loader->memoryCache().count(), 2u);
    // (6400 + 30000) * 4 = 145600 bytes.
    EXPECT_EQ(loader->memoryCache().cost(), (80u * 80 + 200u * 150) * 4);
    auto another = view();
    loader->setImage(another, url, placeholder, kAppOptions);
    // The same image object as the thumb's, since both views are 40 x 40 points.
    EXPECT_EQ(another->image(), thumb->image()) << "from memory, inside the call";

    // After a restart, a size asked for while the disk copy is being fitted for another one
    // gets its own fit too.
    loader = std::make_unique<ImageLoader>(folder / "images");
    auto first = view();
    auto second = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 20, 15});
    loader->setImage(first, url, placeholder, kAppOptions);
    // second, at 20 x 15 points, must get 40 x 30 pixels rather than the 80 x 80 fit made for
    // first.
    loader->setImage(second, url, placeholder, kAppOptions);
    ASSERT_TRUE(waitFor([&] { return loader->pendingCount() == 0; }));
    ASSERT_TRUE(first->image() && second->image());
    EXPECT_EQ(first->image()->pixelWidth(), 80);
    EXPECT_EQ(second->image()->pixelWidth(), 40);
    EXPECT_EQ(second->image()->pixelHeight(), 30);
    EXPECT_EQ(server.getCount("/large.png"), 1u);
}

TEST(ImageMemoryCacheBytes, AFullSizePhotographCostsWhatItsPixelsDo) {
    // A 1080 x 810 photograph costs 3.5 MB; its 160 x 160 thumbnail 100 KB, so a 32 MB cache
    // holds hundreds of thumbnails where it held nine photographs.
    const auto photo = gfx::Image::solid(gfx::Color::black(), {1080, 810});
    // 1080 * 810 * 4 = 3499200 bytes.
    EXPECT_EQ(kit::ImageMemoryCache::costOf(*photo), 1080u * 810 * 4);
    // 80 x 80 points at scale 2 are 160 x 160 pixels, 102400 bytes.
    const auto thumb = ImageLoader::fitted(photo, {80, 80}, ui::ContentMode::ScaleToFill, 2);
    EXPECT_EQ(kit::ImageMemoryCache::costOf(*thumb), 160u * 160 * 4);
    kit::ImageMemoryCache cache(ImageLoader::kDefaultMemoryLimit);
    // 300 thumbnails cost 30720000 bytes, and all of them stay.
    for (int i = 0; i < 300; ++i) cache.put("thumb" + std::to_string(i), thumb);
    EXPECT_EQ(cache.count(), 300u);
    // Ten photographs, some 35 MB, make the cache drop entries until its cost fits the limit
    // again.
    for (int i = 0; i < 10; ++i) cache.put("photo" + std::to_string(i), photo);
    EXPECT_LE(cache.cost(), ImageLoader::kDefaultMemoryLimit);
}

TEST(ImageLoaderNames, CacheFilesAreNamedBySha256AndAt2xUrlsDecodeAtScale2) {
    // The name is 64 lowercase hex characters, the same length the disk files have.
    EXPECT_EQ(ImageLoader::cacheKey("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Only an @2x at the end of the file name, before its extension, counts; in a folder name or
    // in the query it leaves scale 1.
    EXPECT_EQ(ImageLoader::scaleFor("http://h/a/icon@2x.png?v=1"), 2.0);
    EXPECT_EQ(ImageLoader::scaleFor("http://h/a/icon.png"), 1.0);
    EXPECT_EQ(ImageLoader::scaleFor("http://h/a@2x.d/icon.png"), 1.0);
    EXPECT_EQ(ImageLoader::scaleFor("http://h/icon.png?name=x@2x.png"), 1.0);
}

TEST(ImageMemoryCache, DropsTheImagesUsedLongestAgoBeyondItsLimit) {
    // Each 10 x 10 image costs 400 bytes; the limit holds two.
    kit::ImageMemoryCache cache(800);
    auto image = [] { return gfx::Image::solid(gfx::Color::black(), {10, 10}); };
    cache.put("a", image());
    cache.put("b", image());
    // get makes a the most recent, so putting c drops b, the one used longest ago.
    EXPECT_TRUE(cache.get("a"));  // a is now the most recent
    cache.put("c", image());
    EXPECT_TRUE(cache.get("a"));
    EXPECT_FALSE(cache.get("b"));
    EXPECT_TRUE(cache.get("c"));
    EXPECT_EQ(cache.cost(), 800u);
    // Putting an existing key replaces its image; the count and cost stay where they were.
    cache.put("c", image());  // replacing counts once
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.cost(), 800u);
}

}  // namespace
