#pragma once

#include "base/Clock.h"
#include "gfx/Geometry.h"
#include "ui/AnimationCurve.h"

namespace ui {

// Notifications that the window posts on base::NotificationCenter::defaultCenter() when the
// software keyboard area comes and goes; their object is a KeyboardInfo.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// The keyboard area's frames in window coordinates and the time its move takes.
struct KeyboardInfo {
    gfx::Rect frameBegin;
    gfx::Rect frameEnd;
    base::Millis duration{250};
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// The height of the software keyboard on a phone profile.
inline constexpr double kKeyboardHeight = 216;

// The keys of a host's own keyboard that do more than type (Window::pressKey).
enum class HostKey { Return, Escape, Tab, BackTab };

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress, DecimalPad };

}  // namespace ui
