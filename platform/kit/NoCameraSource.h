#pragma once

#include "kit/CameraSource.h"

namespace kit {

// The source used when the machine has no camera and no picture is configured: it never
// opens, so the reader stays dark and the screen can say why.
class NoCameraSource final : public CameraSource {
public:
    static constexpr const char* kError = "no camera";

    bool isAvailable() const override { return false; }
    std::string description() const override { return kError; }
    std::optional<std::string> open() override { return std::string(kError); }
    std::shared_ptr<const GreyFrame> nextFrame(std::chrono::milliseconds) override { return nullptr; }
    void close() override {}
};

}  // namespace kit
