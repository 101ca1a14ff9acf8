#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {
class FakeServer;
struct Request;
}  // namespace support

// The fake server's events, answered as the platform's server does: the event list, an
// event's sign-ups in pages of ten, and the decisions, which change a sign-up once so the
// sign-up list shows it afterwards. Scripted one-time answers (server.replyOnce) still
// take precedence.
class EventShop {
public:
    static constexpr const char* kEvent = "15";       // 周末亲子烘焙课, 12 sign-ups
    static constexpr const char* kEmptyEvent = "16";  // 夏季新品试吃会, none
    static constexpr std::int64_t kFirstSignUp = 7;   // the newest; ids count up from it

    // 12 sign-ups of event 15, from id 7 up: undecided, approved, refused in turn.
    EventShop();

    void install(support::FakeServer& server);

    // Replaces the sign-ups of event 15.
    void setSignUps(std::vector<nlohmann::json> rows);
    // The stored decision of a sign-up (-1 when there is none of that id).
    int decisionOf(std::int64_t id) const;
    static nlohmann::json signUpRow(std::int64_t id, const std::string& name, int is_verify);

private:
    nlohmann::json answer(const std::string& act, const support::Request& request);

    mutable std::mutex mutex_;
    std::vector<nlohmann::json> signUps_;
};
