#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/HttpDelegate.h"
#include "net/FormEncoding.h"

class GlobalVariables;

// The request dictionary of a server call: text values, or a list of texts sent as one
// "key[]" pair per element.
using RequestParams = net::Form;

// Sends requests to the platform's server: a form-encoded POST to `system_url` carrying
// the caller's keys and the common ones (device type, session, account), answered by a
// JSON object that is handed to the delegate on the main thread. Each screen owns one
// client (held by std::shared_ptr) and is its delegate. While any of its requests is in
// flight the client keeps its delegate alive, so a late reply never reaches a destroyed
// screen; when none is, it lets go.
class NetHttpManager : public std::enable_shared_from_this<NetHttpManager> {
public:
    NetHttpManager() = default;
    NetHttpManager(const NetHttpManager&) = delete;
    NetHttpManager& operator=(const NetHttpManager&) = delete;

    void setDelegate(std::weak_ptr<HttpDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<HttpDelegate> delegate() const { return delegate_.lock(); }

    // The number of a request this client sent: 1 for its first, counting up.
    using RequestNumber = std::uint64_t;

    // Adds the common keys into `params` (replacing the caller's values of those keys),
    // logs the request with every secret masked, and posts it. The two flags change
    // nothing: the account keys are always added and no reply is ever cached. Returns the
    // request's number (0 when nothing was sent).
    RequestNumber startAsynchronous(RequestParams& params, bool addUserPwd, bool useDataCached);

    // While the delegate's requestDone runs: the number of the request it answers (its
    // reply or its failure); 0 at any other time.
    RequestNumber replyingTo() const { return replyingTo_; }

    // The requests of this client sent and not yet answered (a dropped one counts as answered).
    std::size_t requestsInFlight() const;
    // Whether the request of that number is sent and not yet answered nor dropped.
    bool isInFlight(RequestNumber number) const;

    // Drops every request of every client that is in flight now: their replies and
    // failures, when they come, reach no delegate and show nothing. A sign-out does this,
    // so that nothing asked for the former account acts for the next one.
    static void dropRequestsInFlight();

    // Tests: the time-out of every request (30 seconds by default).
    static void setRequestTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds requestTimeout();

    // The request's keys whose values never reach the log.
    static bool isSecretKey(const std::string& key);
    // The request as the log shows it, secrets masked.
    static std::string describeForLog(const RequestParams& params);

private:
    // The reply object of a body, or null when the body is not a JSON object.
    static nlohmann::json parseReply(const std::optional<std::string>& text, const std::string& body);
    void succeeded(RequestNumber number, const std::string& act, const nlohmann::json& parsed);
    void failed(RequestNumber number);
    void deliver(RequestNumber number, const nlohmann::json* reply);

    std::weak_ptr<HttpDelegate> delegate_;
    // The requests in flight, each with the drop generation it was sent in.
    std::map<RequestNumber, std::uint64_t> inFlight_;
    RequestNumber sent_ = 0;
    RequestNumber replyingTo_ = 0;
    std::shared_ptr<GlobalVariables> _velnorApp;
};
