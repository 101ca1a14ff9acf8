/*
 * Runs decoding on a thread of its own over a CameraSource and reports results on the main run
 * loop. The State object is held by a shared pointer, so the scanner, its thread and every posted
 * task share it. Each stop bumps its generation, so any task posted by an earlier run finds a
 * stale generation and does nothing. start resets the flags and launches run with copies of the
 * state, the source and the current generation; stop sets the stop flag, interrupts the source and
 * joins the thread. The thread opens the source, then loops: it takes a frame, stores it as the
 * latest, posts at most one pending frame notice, decodes within the crop and posts any symbols
 * found. On leaving the loop it closes the source and marks itself finished.
 */
#include "kit/BarcodeScanner.h"

#include <mutex>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "kit/NoCameraSource.h"

namespace kit {

namespace {
// How long the thread waits for a picture before it looks at its stop flag again; the
// sources also return at once when interrupted.
constexpr std::chrono::milliseconds kFrameWait{200};
}  // namespace

struct BarcodeScanner::State {
    // Main thread only. stop() bumps the generation; a posted task whose generation is no
    // longer current does nothing.
    std::uint64_t generation = 0;
    ReadHandler onRead;
    ErrorHandler onError;
    FrameHandler onFrame;

    // Shared with the scanning thread.
    mutable std::mutex mutex;
    NormalRect crop;
    std::shared_ptr<const GreyFrame> latest;
    // The atomics are read and written from both threads without the mutex.
    std::atomic<bool> stopping{false};
    std::atomic<bool> finished{false};
    // Set by the thread when it posts a frame notice and cleared when that task runs, so at most
    // one notice waits at a time.
    std::atomic<bool> framePosted{false};
    std::atomic<std::uint64_t> scanned{0};
};

BarcodeScanner::BarcodeScanner(std::shared_ptr<CameraSource> source)
    : state_(std::make_shared<State>()),
      source_(source ? std::move(source) : std::make_shared<NoCameraSource>()) {
    base::RunLoop::main();  // the loop that the handlers run on knows its thread from here
}

BarcodeScanner::~BarcodeScanner() {
    stop();
}

void BarcodeScanner::setSource(std::shared_ptr<CameraSource> source) {
    // Read before stop(), because stop() joins the thread, after which it is no longer joinable.
    const bool wasRunning = thread_.joinable();
    stop();
    source_ = source ? std::move(source) : std::make_shared<NoCameraSource>();
    // The new source takes over the scanner's torch mode.
    source_->setTorchMode(torchMode_);
    if (wasRunning) start();
}

bool BarcodeScanner::isCameraAvailable() const {
    return source_->isAvailable();
}

void BarcodeScanner::setScanCrop(NormalRect crop) {
    std::lock_guard lock(state_->mutex);
    state_->crop = crop;
}

NormalRect BarcodeScanner::scanCrop() const {
    std::lock_guard lock(state_->mutex);
    return state_->crop;
}

void BarcodeScanner::setTorchMode(int mode) {
    if (mode != 0 && mode != 1) {
        base::logWarning(base::format("barcode: torch mode %d ignored (0 off, 1 on)", mode));
        return;
    }
    torchMode_ = mode;
    source_->setTorchMode(mode);
}

int BarcodeScanner::torchMode() const {
    return torchMode_;
}

void BarcodeScanner::setReadHandler(ReadHandler handler) {
    state_->onRead = std::move(handler);
}
void BarcodeScanner::setErrorHandler(ErrorHandler handler) {
    state_->onError = std::move(handler);
}
void BarcodeScanner::setFrameHandler(FrameHandler handler) {
    state_->onFrame = std::move(handler);
}

void BarcodeScanner::start() {
    if (thread_.joinable()) {
        // A std::thread must be joined before it is assigned again, or the program terminates; a
        // joinable thread that has not finished is a live run.
        if (!state_->finished.load()) return;
        thread_.join();  // an earlier run whose source failed to open
    }
    // Clears flags left by an earlier run, such as a frame notice that was posted but never ran.
    state_->stopping = false;
    state_->finished = false;
    state_->framePosted = false;
    source_->setTorchMode(torchMode_);
    // run takes copies of the state and source and never touches `this`, so tasks it posted can
    // outlive the scanner.
    thread_ = std::thread(&BarcodeScanner::run, state_, source_, state_->generation);
}

void BarcodeScanner::stop() {
    // The generation is bumped even with no thread, so an error task posted by a run that already
    // failed is dropped.
    ++state_->generation;
    if (!thread_.joinable()) return;
    state_->stopping = true;
    // Wakes a nextFrame() that is waiting, so the join does not wait out the 200 ms frame wait;
    // the interrupt lasts until the next open().
    source_->interrupt();
    thread_.join();
}

bool BarcodeScanner::isRunning() const {
    // After an open failure the thread is still joinable but finished, so this reads false.
    return thread_.joinable() && !state_->finished.load();
}

std::shared_ptr<const GreyFrame> BarcodeScanner::latestFrame() const {
    std::lock_guard lock(state_->mutex);
    return state_->latest;
}

std::uint64_t BarcodeScanner::framesScanned() const {
    return state_->scanned.load();
}

void BarcodeScanner::run(std::shared_ptr<State> state, std::shared_ptr<CameraSource> source,
                         std::uint64_t generation) {
    auto& loop = base::RunLoop::main();
    if (auto error = source->open()) {
        // finished is set before the error is posted, so isRunning() is already false when the
        // handler runs; the source was never opened, so it is not closed.
        state->finished = true;
        loop.post([state, generation, error = *error] {
            // This check runs on the main thread, which is the only place generation changes, so a
            // stop() after this run started always drops the task.
            if (state->generation != generation || !state->onError) return;
            auto handler = state->onError;  // the handler may replace itself or drop the scanner
            handler(error);
        });
        return;
    }

    BarcodeDecoder decoder;
    while (!state->stopping.load()) {
        auto frame = source->nextFrame(kFrameWait);
        // A null frame (a timeout or an interrupt) goes back to test the stop flag; a frame that
        // arrives after stop was asked for is discarded.
        if (!frame || state->stopping.load()) continue;

        NormalRect crop;
        {
            std::lock_guard lock(state->mutex);
            state->latest = frame;
            crop = state->crop;
        }
        // exchange returns the old value, so only the frame that finds the flag false posts a
        // notice.
        if (!state->framePosted.exchange(true)) {
            loop.post([state, generation] {
                // Cleared before the generation check and the handler, so a frame that arrives
                // while the handler runs can post a new notice.
                state->framePosted = false;
                if (state->generation != generation || !state->onFrame) return;
                auto handler = state->onFrame;
                handler();
            });
        }

        // The normalised crop becomes frame pixels here, and decode clips it to the frame.
        auto symbols = decoder.decode(*frame, scanCropToPixels(crop, frame->width, frame->height));
        ++state->scanned;
        if (symbols.empty()) continue;
        // The frame's shared pointer travels with the task, so the picture stays alive until the
        // handler has seen it.
        loop.post([state, generation, symbols = std::move(symbols), frame = std::move(frame)] {
            if (state->generation != generation || !state->onRead) return;
            auto handler = state->onRead;
            handler(symbols, frame);
        });
    }
    // Reached only after the source opened, so each successful open() is paired with one close().
    source->close();
    state->finished = true;
}

}  // namespace kit
