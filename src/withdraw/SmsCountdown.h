#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/NetHttpManager.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
}

// The text-message code key of a form and its countdown. After the server has sent a code
// the key takes no touches and reads "重新获取(%d)" with the seconds part of the time left,
// one tick a second, until the count passes below 0; then it reads "发送验证码" and takes
// touches again. At most one timer runs: a new countdown replaces the running one, and
// the countdown ends when its form lets it go.
class SmsCountdown : public std::enable_shared_from_this<SmsCountdown> {
public:
    static constexpr const char* kAct = "send_sms_code";
    static constexpr const char* kSendTitle = "发送验证码";

    explicit SmsCountdown(std::weak_ptr<ui::Button> sendyzm);
    ~SmsCountdown();
    SmsCountdown(const SmsCountdown&) = delete;
    SmsCountdown& operator=(const SmsCountdown&) = delete;

    // The request for a code sent to `mobile`.
    static RequestParams request(const std::string& mobile);
    // The reply to that request: its `info` is shown, and with `status` 1 the countdown
    // starts from `lesstime`.
    void replied(const nlohmann::json& reply);

    // Counts down from `seconds`: one tick now, then one a second.
    void start(std::int32_t seconds);
    // One tick.
    void handleTimer();
    // Ends a running countdown at once: the key reads "发送验证码" and takes touches.
    void cancel();

    bool isCounting() const;
    std::int32_t djs_end_time() const { return djs_end_time_; }

private:
    void restoreKey();
    void stopTimer();

    std::weak_ptr<ui::Button> sendyzm_;
    std::int32_t djs_end_time_ = 0;
    std::shared_ptr<base::Timer> addDjsTimer_;
};
