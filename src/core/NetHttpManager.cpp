/*
 * Builds, logs and posts each form request of a client, then routes its reply or failure back to
 * the client's delegate. startAsynchronous fills in the common keys, records the request number
 * with the current drop generation in inFlight_, and sends. The client's callback checks that
 * record, and succeeded or failed hands the outcome to deliver, which sets replyingTo_ around the
 * delegate's requestDone. The timeout and the drop generation are shared by every client.
 * dropRequestsInFlight only bumps the generation; entries of dropped requests leave inFlight_ when
 * their replies arrive.
 */
#include "core/NetHttpManager.h"

#include <any>
#include <atomic>

#include "base/Folders.h"
#include "base/JsonRead.h"
#include "base/Log.h"
#include "core/DictionaryUtil.h"
#include "core/GlobalVariables.h"
#include "core/VelnorMessage.h"
#include "net/HttpClient.h"
#include "net/HttpHeaders.h"
#include "ui/Device.h"

namespace {

// Read as each request is built, so a new timeout applies only to requests sent afterwards.
std::atomic<long long> timeoutMs{30000};
// Counts the drops of every request in flight; a request sent before the latest one is
// answered to no one. Main thread only.
std::uint64_t dropGeneration = 0;

constexpr const char* kMask = "******";
constexpr const char* kFailureText = "服务器访问失败";

std::string maskedValue(const std::string& key, const std::string& value) {
    return NetHttpManager::isSecretKey(key) ? kMask : value;
}

std::string linkForLog(const std::string& systemUrl, const RequestParams& params) {
    std::string link = systemUrl;
    for (const auto& [key, value] : net::formPairs(params)) {
        // formPairs names list elements "key[]", so only the part before '[' is matched against
        // the secret keys, and "bank_num[]" values are masked too.
        link += key + "=" + maskedValue(key.substr(0, key.find('[')), value) + "&";
    }
    // The logged link ends with r_type=2, while the posted body is given r_type=1 after logging.
    link += "r_type=2";
    return link;
}

std::string userAgentHeader() {
    const auto& bundle = base::Bundle::main();
    std::string name = bundle.infoString("CFBundleExecutable");
    // Falls back to the bundle identifier when there is no executable name, and to the build
    // version when there is no short version.
    if (name.empty()) name = bundle.infoString("CFBundleIdentifier");
    std::string version = bundle.infoString("CFBundleShortVersionString");
    if (version.empty()) version = bundle.infoString("CFBundleVersion");
    const auto& device = ui::Device::current();
    return net::userAgent(name, version, device.model(), device.systemVersion(), device.scale());
}

}  // namespace

void NetHttpManager::setRequestTimeout(std::chrono::milliseconds timeout) {
    timeoutMs = timeout.count();
}

std::chrono::milliseconds NetHttpManager::requestTimeout() {
    return std::chrono::milliseconds(timeoutMs.load());
}

bool NetHttpManager::isSecretKey(const std::string& key) {
    static const char* const secrets[] = {"biz_upwd",   "sess_id",    "account_password",
                                          "pwd_verify", "sms_verify", "coupon_pwd",
                                          "youhui_sn",  "event_sn",   "bank_num"};
    for (const char* s : secrets) {
        // The match is exact and case-sensitive, so "SESS_ID" is not treated as secret here.
        if (key == s) return true;
    }
    return false;
}

void NetHttpManager::dropRequestsInFlight() {
    ++dropGeneration;
    base::logInfo("every request in flight is dropped: no reply to one of them reaches its screen");
}

std::size_t NetHttpManager::requestsInFlight() const {
    std::size_t count = 0;
    // A request dropped under an older generation stays in inFlight_ until its callback erases it,
    // so only entries of the current generation are counted.
    for (const auto& [number, generation] : inFlight_) count += generation == dropGeneration ? 1 : 0;
    return count;
}

bool NetHttpManager::isInFlight(RequestNumber number) const {
    auto it = inFlight_.find(number);
    return it != inFlight_.end() && it->second == dropGeneration;
}

std::string NetHttpManager::describeForLog(const RequestParams& params) {
    std::string out = "{\n";
    for (const auto& [key, value] : params) {
        out += "    " + key + " = ";
        if (const auto* text = std::get_if<std::string>(&value)) {
            out += maskedValue(key, *text);
        } else {
            out += "(";
            bool first = true;
            // A value that is not text is the list alternative. Each element is masked on its own,
            // giving "(******, ******)" for a secret list.
            for (const auto& element : std::get<std::vector<std::string>>(value)) {
                out += (first ? "" : ", ") + maskedValue(key, element);
                first = false;
            }
            out += ")";
        }
        out += ";\n";
    }
    out += "}";
    return out;
}

NetHttpManager::RequestNumber NetHttpManager::startAsynchronous(RequestParams& params, bool /*addUserPwd*/,
                                                                bool /*useDataCached*/) {
    // Without an owning shared_ptr, weak_from_this is empty and the callback would have no client
    // to keep alive, so nothing is sent and 0 is returned.
    auto self = weak_from_this().lock();
    if (!self) {
        base::logError("NetHttpManager must be held by a shared_ptr to send requests");
        return 0;
    }
    // The delegate stays alive until this request's reply has been handed over.
    std::shared_ptr<HttpDelegate> heldDelegate = delegate_.lock();
    _velnorApp = GlobalVariables::sharedInstance();

    // These are set after the caller's keys, so they overwrite any caller values. The account
    // password is added whatever addUserPwd says.
    params["dev_type"] = std::string("ios");
    params["sess_id"] = _velnorApp->session_id();
    params["biz_uname"] = _velnorApp->user_name();
    params["biz_upwd"] = _velnorApp->user_pwd();

    std::string act;
    if (auto it = params.find("act"); it != params.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) act = *text;
    }
    base::logDebug("当前请求的接口参数为*************************************\n" + describeForLog(params));
    base::logDebug("当前接口[" + act + "]的请求链接-----------------------------------------------------\n" +
                   linkForLog(_velnorApp->system_url(), params));
    base::logDebug("------------------------------------------------------\n");

    params["r_type"] = std::string("1");

    net::HttpRequest request;
    request.method = "POST";
    request.url = net::escapeUrl(_velnorApp->system_url());
    request.body = net::encodeForm(params);
    request.timeout = requestTimeout();
    request.headers = {
        {"Content-Type", net::kFormContentType},
        {"Accept-Language", net::acceptLanguage(ui::Device::current().preferredLanguages())},
        {"User-Agent", userAgentHeader()},
    };
    // A body of up to net::kDefaultMaxBodyBytes is parsed on the client's thread, so even
    // the largest reply reaches the main thread ready to read.
    request.prepare = [](const net::HttpResponse& response) -> std::any {
        if (!response.succeeded()) return {};
        return parseReply(response.text, response.body);
    };

    // Pre-increment makes the first number 1, which keeps 0 free to mean nothing was sent, or no
    // reply is being delivered.
    const RequestNumber number = ++sent_;
    inFlight_[number] = dropGeneration;
    net::HttpClient::shared().send(
        std::move(request), [self, heldDelegate, act, number](const net::HttpResponse& response) {
            // The drop check must run before the erase, because isInFlight reads the entry being
            // removed.
            const bool dropped = !self->isInFlight(number);
            self->inFlight_.erase(number);
            if (dropped) {
                base::logInfo("reply to [" + act + "] dropped: it was asked for before every request was dropped");
            } else if (response.succeeded()) {
                // When prepare yielded no JSON value, the body is parsed again here on the main
                // thread.
                if (const auto* parsed = std::any_cast<nlohmann::json>(&response.prepared)) {
                    self->succeeded(number, act, *parsed);
                } else {
                    self->succeeded(number, act, parseReply(response.text, response.body));
                }
            } else {
                base::logWarning(
                    "request [" + act + "] failed: " +
                    (response.transportOk ? "status " + std::to_string(response.status) : response.error));
                self->failed(number);
            }
        });
    return number;
}

void NetHttpManager::deliver(RequestNumber number, const nlohmann::json* reply) {
    auto delegate = delegate_.lock();
    // With the delegate gone, nothing is delivered and replyingTo_ stays unchanged.
    if (!delegate) return;
    // Replies are delivered one at a time on the main thread; a reply handled inside
    // another's delivery (a nested run of the loop) restores the outer number afterwards.
    const RequestNumber outer = replyingTo_;
    replyingTo_ = number;
    // A reply that says the sign-in has ended brings up the sign-in screen, whatever the
    // screen then does with the rest of the reply.
    if (reply && base::json::has(*reply, "biz_user_status") && base::json::int32(*reply, "biz_user_status") == 0) {
        // Only a delegate that is also an HttpSignInGate is told, and it is told before
        // requestDone sees the same reply.
        if (auto* gate = dynamic_cast<HttpSignInGate*>(delegate.get())) gate->signInNeeded();
    }
    delegate->requestDone(reply, nullptr);
    replyingTo_ = outer;
}

nlohmann::json NetHttpManager::parseReply(const std::optional<std::string>& text, const std::string& body) {
    // The decoded text is preferred over the raw body when the client supplied one. A parse error
    // gives a discarded value instead of throwing.
    nlohmann::json parsed = nlohmann::json::parse(text ? *text : body, nullptr, /*allow_exceptions=*/false);
    // The screens expect an object; anything else counts as a reply that is not JSON.
    if (parsed.is_discarded() || !parsed.is_object()) return nullptr;
    return parsed;
}

void NetHttpManager::succeeded(RequestNumber number, const std::string& act, const nlohmann::json& parsed) {
    const nlohmann::json* reply = parsed.is_object() ? &parsed : nullptr;
    auto delegate = delegate_.lock();

    // A non-empty session id in the reply replaces the stored one unless the delegate is an
    // HttpSessionFilter that declines it. An empty one never does.
    if (reply && base::json::has(*reply, "sess_id")) {
        const std::string session = toString(*reply, "sess_id");
        auto* filter = dynamic_cast<HttpSessionFilter*>(delegate.get());
        if (!session.empty() && (!filter || filter->replyMayRenewSession(*reply)))
            _velnorApp->setSessionId(session);
    }
    deliver(number, reply);
    // For a reply that is not a JSON object, the alert comes after the delegate has had its null
    // reply; in failed the alert comes first.
    if (!reply) {
        VelnorMessage::alert(kFailureText);
        base::logError("当前[" + act + "]接口不可用,请检查接口名是否正确");
    }
}

void NetHttpManager::failed(RequestNumber number) {
    VelnorMessage::alert(kFailureText);
    deliver(number, nullptr);
}
