#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

// A long press: the finger stays within `allowableMovement` for `minimumPressDuration` on
// the main loop's clock (Began), moves (Changed) and lifts (Ended).
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    ~LongPressGestureRecognizer() override;
    base::Millis minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(base::Millis d) { duration_ = d; }
    double allowableMovement() const { return movement_; }
    void setAllowableMovement(double points) { movement_ = points; }

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;
    void reset() override;

private:
    void cancelTimer();
    base::Millis duration_{500};
    double movement_ = 10;
    base::RunLoop::TaskId timer_ = 0;
    gfx::Point start_;
};

}  // namespace ui
