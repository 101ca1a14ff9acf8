/*
 * Turns one form body into a JSON reply and an HTTP status. The constructor installs the schema
 * through one connection and, when an account was given, sets its password; only then does each
 * module register its routes. `handle` checks the content type and decodes the body. It echoes the
 * ctl and act that were sent, resolves the session on a fresh connection, and calls the route's
 * handler when the route's access allows it. The clock is read once per request and kept in the
 * context, so one request sees one time.
 */
#include "DemoService.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <ctime>
#include <exception>

#include "DemoModules.h"
#include "DemoSchema.h"
#include "account/AccountStore.h"
#include "base/Log.h"
#include "base/Text.h"
#include "net/FormEncoding.h"

namespace demo {

namespace {

std::int64_t systemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

DemoService::DemoService(DemoDatabase& db, DemoOptions options)
    : DemoService(db, std::move(options), demoModules()) {}

DemoService::DemoService(DemoDatabase& db, DemoOptions options,
                         std::vector<std::unique_ptr<DemoModule>> modules)
    : db_(db), options_(std::move(options)), modules_(std::move(modules)), clock_(systemNow) {
    {
        // This connection lives only for the block and is released before any routes are added.
        DemoDatabase::Connection connection = db_.connect();
        // The seed gets the options and a single reading of the clock. If install throws, the
        // constructor throws too and no routes are ever added.
        DemoSchema::install(*connection, modules_, DemoSeed{options_, clock_()});
        if (options_.accountGiven) {
            AccountStore(*connection)
                .setAccountPassword(options_.account, options_.password, options_.passwordIterations);
        }
    }
    for (const auto& module : modules_) module->addRoutes(router_);
}

bool DemoService::acceptsContentType(std::string_view contentType) {
    // Only the media type before any ';' counts, trimmed and lowercased, so a charset parameter or
    // upper-case letters do not matter. An empty type is taken as a form.
    std::string type = base::trim(contentType.substr(0, contentType.find(';')));
    for (char& c : type) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return type.empty() || type == net::kFormContentType;
}

DemoService::Response DemoService::error(int httpStatus, const std::string& info) {
    return {httpStatus, {{"status", 0}, {"info", info}, {"biz_user_status", 0}}};
}

DemoService::Response DemoService::handle(std::string_view body, std::string_view contentType) {
    if (!acceptsContentType(contentType)) return error(400, "请求格式不正确：请求体须为表单编码");

    const DemoRequest request(net::decodeForm(body));
    const std::string ctl = request.ctl();
    const std::string act = request.act();
    Response response;
    response.body = nlohmann::json::object();
    // ctl and act are echoed only when they were sent, but then even when empty; `has` separates
    // "absent" from "empty".
    if (request.has("ctl")) response.body["ctl"] = ctl;
    if (request.has("act")) response.body["act"] = act;
    response.body["biz_user_status"] = 0;
    // A missing or empty ctl is answered with 400 before any database work.
    if (ctl.empty()) {
        response.httpStatus = 400;
        response.body["status"] = 0;
        response.body["info"] = "请求格式不正确：缺少 ctl";
        return response;
    }

    try {
        DemoDatabase::Connection connection = db_.connect();
        // port_ is atomic because setPort can run on another thread than the one handling the
        // request.
        DemoContext context{*connection, request, options_, clock_(), port_.load(), std::nullopt};
        context.accountId = AccountStore(*connection)
                                .sessionAccount(request.text("sess_id"), request.text("biz_uname"),
                                                request.text("biz_upwd"), context.now);
        // Set before routing, so even an unknown or refused call reports whether the session was
        // valid.
        response.body["biz_user_status"] = context.accountId ? 1 : 0;

        const DemoRouter::Route* route = router_.find(ctl, act);
        if (!route) {
            response.body["status"] = 0;
            response.body["info"] = "演示服务器不支持此接口";
        } else if (route->access == DemoRouter::Access::SignedIn && !context.accountId) {
            response.body["status"] = 0;
            response.body["info"] = "请先登录";
        } else {
            route->handler(context, response.body);
        }
    } catch (const std::exception& e) {
        // Database trouble (a damaged or locked file): tell the client, keep serving.
        base::logError(std::string("demo-server: request failed: ") + e.what());
        // The failure reply is built afresh, so anything a handler had already put into the reply
        // is dropped. ctl is echoed without a check, since only a non-empty ctl gets this far.
        Response failure = error(500, "服务器内部错误");
        failure.body["ctl"] = ctl;
        if (request.has("act")) failure.body["act"] = act;
        return failure;
    }
    return response;
}

}  // namespace demo
