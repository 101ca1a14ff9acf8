#pragma once

#include <nlohmann/json_fwd.hpp>

// The error argument of a reply; requests never produce one (a null reply is the only
// failure signal), so it is always null.
struct HttpError {};

// Receiver of the replies of a NetHttpManager.
class HttpDelegate {
public:
    virtual ~HttpDelegate() = default;
    // `reply` is the parsed reply object, or null when the request failed (the client has
    // shown its failure alert). `error` is always null.
    virtual void requestDone(const nlohmann::json* reply, const HttpError* error) = 0;
};

// Optional, for a delegate whose replies can carry a session that must not be kept: one
// that also implements this is asked, before requestDone, whether the reply's `sess_id`
// may replace the stored session. Delegates without it always let it.
class HttpSessionFilter {
public:
    virtual ~HttpSessionFilter() = default;
    virtual bool replyMayRenewSession(const nlohmann::json& reply) = 0;
};

// Optional, for a delegate that can bring up the sign-in screen: one that also implements
// this is told, before requestDone, of every reply that carries `biz_user_status` 0 (the
// server no longer knows the account's session); the client's replyingTo() already names
// the request the reply answers.
class HttpSignInGate {
public:
    virtual ~HttpSignInGate() = default;
    virtual void signInNeeded() = 0;
};
