#pragma once

#include <deque>

#include "kit/CameraSource.h"

namespace kit {

// A source that passes on the frames handed to it, once each, in order: for tests and for
// hosts that capture pictures themselves. Frames may be handed in before the source opens.
class FeedCameraSource final : public CameraSource {
public:
    std::string description() const override { return "frame feed"; }
    std::optional<std::string> open() override;
    std::shared_ptr<const GreyFrame> nextFrame(std::chrono::milliseconds timeout) override;
    void close() override;

    // Any thread: queues one frame.
    void deliver(GreyFrame frame);
    // Frames handed in and not yet taken.
    std::size_t pending() const;
    // How many times the source has been opened.
    int openCount() const;

private:
    std::deque<std::shared_ptr<const GreyFrame>> frames_;
    bool open_ = false;
    int opens_ = 0;
};

}  // namespace kit
