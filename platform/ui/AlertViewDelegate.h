#pragma once

namespace ui {

class AlertView;

// What an alert's delegate may answer, one small interface per optional call.

// A button was tapped (once per tap); the alert closes after this returns (closing it from
// here as well is harmless).
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView* alertView, int buttonIndex) = 0;
};

class AlertViewWillDismissDelegate {
public:
    virtual ~AlertViewWillDismissDelegate() = default;
    virtual void alertViewWillDismissWithButtonIndex(AlertView* alertView, int buttonIndex) = 0;
};

class AlertViewDidDismissDelegate {
public:
    virtual ~AlertViewDidDismissDelegate() = default;
    virtual void alertViewDidDismissWithButtonIndex(AlertView* alertView, int buttonIndex) = 0;
};

}  // namespace ui
