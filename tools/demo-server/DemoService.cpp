#include "DemoService.h"

#include <exception>

#include "AccountModule.h"
#include "VerifyModule.h"
#include "base/Log.h"
#include "base/Text.h"
#include "net/FormEncoding.h"

namespace demo {

namespace {

// The body is a form when it says so; a request without a content type is taken as one.
bool isFormContentType(std::string_view contentType) {
    std::string type = base::trim(contentType.substr(0, contentType.find(';')));
    for (char& c : type) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return type.empty() || type == net::kFormContentType;
}

}  // namespace

DemoService::DemoService(DemoStore& store, DemoOptions options)
    : store_(store), options_(std::move(options)) {
    AccountModule::addRoutes(router_);
    VerifyModule::addRoutes(router_);
}

DemoService::Response DemoService::error(int httpStatus, const std::string& info) {
    return {httpStatus, {{"status", 0}, {"info", info}, {"biz_user_status", 0}}};
}

DemoService::Response DemoService::handle(std::string_view body, std::string_view contentType) {
    if (!isFormContentType(contentType)) return error(400, "请求格式不正确：请求体须为表单编码");

    const DemoRequest request(net::decodeForm(body));
    const std::string ctl = request.ctl();
    const std::string act = request.act();
    Response response;
    response.body = nlohmann::json::object();
    if (request.has("ctl")) response.body["ctl"] = ctl;
    if (request.has("act")) response.body["act"] = act;
    response.body["biz_user_status"] = 0;
    if (ctl.empty()) {
        response.httpStatus = 400;
        response.body["status"] = 0;
        response.body["info"] = "请求格式不正确：缺少 ctl";
        return response;
    }

    std::lock_guard lock(mutex_);
    try {
        DemoContext context{store_, request, options_, port_.load(), std::nullopt};
        context.accountId = store_.sessionAccount(request.text("sess_id"), request.text("biz_uname"),
                                                  request.text("biz_upwd"));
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
        Response failure = error(500, "服务器内部错误");
        failure.body["ctl"] = ctl;
        if (request.has("act")) failure.body["act"] = act;
        return failure;
    }
    return response;
}

}  // namespace demo
