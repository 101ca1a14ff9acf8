/*
 * Runs the code key's countdown: replied starts it from the reply's lesstime, and a repeating
 * one-second timer then calls handleTimer, which titles the key and counts down until the value
 * falls below zero. The timer holds the countdown weakly, and the destructor stops it.
 */
#include "withdraw/SmsCountdown.h"

#include <chrono>
#include <cstdint>

#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "core/VelnorMessage.h"
#include "ui/Button.h"

SmsCountdown::SmsCountdown(std::weak_ptr<ui::Button> sendyzm) : sendyzm_(std::move(sendyzm)) {}

SmsCountdown::~SmsCountdown() {
    stopTimer();
}

RequestParams SmsCountdown::request(const std::string& mobile) {
    return RequestParams{{"ctl", std::string("sms")}, {"act", std::string(kAct)}, {"mobile", mobile}};
}

void SmsCountdown::replied(const nlohmann::json& reply) {
    VelnorMessage::alert(base::json::text(reply, "info"));
    // Every reply's info is shown; only status 1 starts the count.
    if (base::json::int32(reply, "status") == 1) start(base::json::int32(reply, "lesstime"));
}

void SmsCountdown::start(std::int32_t seconds) {
    // A new count replaces any running timer.
    stopTimer();
    djs_end_time_ = seconds;
    // The first number shows at once and the count drops by one before the first tick: from 3 the
    // key shows 3, 2, 1, 0 and is restored on the fourth tick.
    handleTimer();
    if (seconds < 0) return;  // nothing to count: the key stays usable
    std::weak_ptr<SmsCountdown> weak = weak_from_this();
    // The weak capture lets the countdown be destroyed while the timer is scheduled; a tick after
    // that does nothing.
    addDjsTimer_ = base::Timer::scheduled(std::chrono::seconds(1), true, [weak] {
        if (auto self = weak.lock()) self->handleTimer();
    });
}

void SmsCountdown::handleTimer() {
    const std::int32_t t = djs_end_time_;
    auto key = sendyzm_.lock();
    // A negative value restores the key and ends the timer.
    if (t < 0) {
        restoreKey();
        stopTimer();
    } else if (key) {
        key->setEnabled(false);
        key->setTitleColor(gfx::Color::whiteColor(), ui::ControlState::Normal);
        key->setTitle("重新获取(" + std::to_string(t % 60) + ")", ui::ControlState::Normal);
    }
    // The decrement stops at INT32_MIN so it cannot overflow.
    if (t > INT32_MIN) djs_end_time_ = t - 1;
}

void SmsCountdown::cancel() {
    restoreKey();
    stopTimer();
}

bool SmsCountdown::isCounting() const {
    // Counting means a timer exists and is still valid.
    return addDjsTimer_ && addDjsTimer_->isValid();
}

void SmsCountdown::restoreKey() {
    auto key = sendyzm_.lock();
    if (!key) return;
    key->setEnabled(true);
    key->setTitleColor(gfx::Color::whiteColor(), ui::ControlState::Normal);
    key->setTitle(kSendTitle, ui::ControlState::Normal);
}

void SmsCountdown::stopTimer() {
    if (addDjsTimer_) addDjsTimer_->invalidate();
    // Reset after invalidating, so isCounting reads false afterwards.
    addDjsTimer_.reset();
}
