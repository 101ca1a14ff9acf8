#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

// A tap: the finger comes down and up within 10 points of where it came down.
class TapGestureRecognizer : public GestureRecognizer {
public:
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = taps; }
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;

private:
    int taps_ = 1;
    gfx::Point startPoint_;
};

}  // namespace ui
