/*
 * Answers the withdrawal tab's requests on a fake server from one mutable shop state. install
 * registers a handler for each biz_withdrawal act and for the sms code request; each handler calls
 * answer, which takes the mutex and dispatches on the act. List and form-data replies are built
 * from the balance, the bound card and the history, while do_submit and do_bindbank check the
 * amount, the card number and the confirmation chosen by smsOn_ before changing the shop, so later
 * list replies show the change. The setters and getters take the same mutex.
 */
#include "WithdrawShop.h"

#include <cstdio>

#include "support/FakeServer.h"
#include "support/ShopPages.h"

namespace {

// Splits cents into whole and two-digit parts: 123450 gives "1234.50", 5 gives "0.05".
std::string centsText(std::int64_t cents) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return buffer;
}

// An amount of at most two decimals in cents, or -1.
std::int64_t parseCents(const std::string& text) {
    std::int64_t whole = 0;
    std::size_t i = 0;
    // The whole part stops at 12 digits, which keeps whole * 100 inside int64; a 13th digit then
    // fails the end check and yields -1.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 12; ++i)
        whole = whole * 10 + (text[i] - '0');
    // No leading digit, as in "" or ".5", is refused.
    if (i == 0) return -1;
    std::int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            fraction = fraction * 10 + (text[i] - '0');
        // "12." and "1.234" are refused; "1.5" has one fraction digit, scaled to 50, giving 150
        // cents.
        if (i - start == 0 || i - start > 2) return -1;
        if (i - start == 1) fraction *= 10;
    }
    // Anything trailing, as in "12a", makes the whole text invalid.
    return i == text.size() ? whole * 100 + fraction : -1;
}

}  // namespace

std::vector<WithdrawShop::Row> WithdrawShop::sampleHistory(int count) {
    static const char* const states[] = {"已打款", "已拒绝", "审核中"};
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        char time[32];
        // Row i is dated day 28 - i % 28 with minute i % 60, for (i + 1) * 10 yuan: i = 0 gives
        // "2015-03-28 10:00", "10.00", 已打款; i = 1 gives day 27, "20.00", 已拒绝.
        std::snprintf(time, sizeof time, "2015-03-%02d 10:%02d", 28 - i % 28, i % 60);
        rows.push_back({time, centsText((i + 1) * 1000), states[i % 3]});
    }
    return rows;
}

WithdrawShop::WithdrawShop() : rows_(sampleHistory(25)) {}

void WithdrawShop::install(support::FakeServer& server) {
    // The empty act is the history list request. The handlers capture this, so the shop has to
    // outlive the server's use of them.
    for (const char* act : {"", "submit_form", "do_submit", "bindbank", "do_bindbank"}) {
        server.replyWith("biz_withdrawal", act, [this, act = std::string(act)](const support::Request& r) {
            return support::Response::json(answer(act, r));
        });
    }
    server.replyWith("sms", "send_sms_code", [this](const support::Request& r) {
        return support::Response::json(answer("send_sms_code", r));
    });
}

void WithdrawShop::setBalanceCents(std::int64_t cents) {
    std::lock_guard lock(mutex_);
    balanceCents_ = cents;
}
std::int64_t WithdrawShop::balanceCents() const {
    std::lock_guard lock(mutex_);
    return balanceCents_;
}
void WithdrawShop::unbindCard() {
    std::lock_guard lock(mutex_);
    bankName_.clear();
    bankInfo_.clear();
}
bool WithdrawShop::hasCard() const {
    std::lock_guard lock(mutex_);
    return !bankInfo_.empty();
}
void WithdrawShop::setHistory(std::vector<Row> rows) {
    std::lock_guard lock(mutex_);
    rows_ = std::move(rows);
}
std::vector<WithdrawShop::Row> WithdrawShop::history() const {
    std::lock_guard lock(mutex_);
    return rows_;
}
void WithdrawShop::setSmsOn(const std::string& smsOn) {
    std::lock_guard lock(mutex_);
    smsOn_ = smsOn;
}
void WithdrawShop::setLesstime(std::int32_t seconds) {
    std::lock_guard lock(mutex_);
    lesstime_ = seconds;
}

// Takes no lock of its own; it is only reached from answer, which already holds the mutex.
nlohmann::json WithdrawShop::supplierInfo() const {
    return {{"name", kName},
            {"money", centsText(balanceCents_)},
            {"bank_name", bankName_},
            {"bank_info", bankInfo_}};
}

nlohmann::json WithdrawShop::listReply(std::int32_t page) const {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& row : support::pageRows(rows_, page)) {
        items.push_back({{"f_create_time", row.f_create_time}, {"money", row.money}, {"status", row.status}});
    }
    return {{"ctl", "biz_withdrawal"},
            {"is_auth", 1},
            {"supplier_info", supplierInfo()},
            {"page", support::pageCounters(page, rows_.size())},
            {"item", items}};
}

// Only the key named by the mode is checked; with sms_on "1" a right pwd_verify does not help, and
// the reverse.
std::string WithdrawShop::confirmationRefusal(const support::Request& request) const {
    if (smsOn_ == "1") return request.param("sms_verify") == kCode ? "" : "验证码错误";
    return request.param("pwd_verify") == kPassword ? "" : "登录密码错误";
}

nlohmann::json WithdrawShop::answer(const std::string& act, const support::Request& request) {
    std::lock_guard lock(mutex_);
    const auto refuse = [&](const std::string& info) {
        return nlohmann::json{{"ctl", request.ctl()}, {"act", act}, {"status", 0}, {"info", info}};
    };
    if (act.empty()) {
        const std::string page = request.param("page");
        // Without a page parameter, page 1 is listed; a non-numeric page becomes 0 through atoi.
        return listReply(page.empty() ? 1 : std::atoi(page.c_str()));
    }
    if (act == "submit_form") {
        // The form-data reply is list page 1 with the act added; without a card it is refused
        // inside that same reply.
        nlohmann::json reply = listReply(1);
        reply["act"] = act;
        if (bankInfo_.empty()) {
            reply["status"] = 0;
            reply["info"] = "请先绑定银行卡";
        } else {
            reply["status"] = 1;
            reply["sms_on"] = smsOn_;
            reply["mobile"] = kMobile;
        }
        return reply;
    }
    if (act == "do_submit") {
        // Checks run as card, amount, balance, then confirmation. Only when all pass is the
        // balance lowered and a row put first: money "100" takes 123450 to 113450, and "100.00"
        // 审核中 heads page 1.
        if (bankInfo_.empty()) return refuse("请先绑定银行卡");
        const std::int64_t cents = parseCents(request.param("money"));
        if (cents <= 0) return refuse("请输入正确的金额");
        if (cents > balanceCents_) return refuse("余额不足");
        if (std::string why = confirmationRefusal(request); !why.empty()) return refuse(why);
        balanceCents_ -= cents;
        rows_.insert(rows_.begin(), Row{"2015-03-29 09:00", centsText(cents), "审核中"});
        return {{"ctl", "biz_withdrawal"}, {"act", act}, {"status", 1}, {"info", "提现申请已提交"}};
    }
    if (act == "bindbank") {
        return {{"ctl", "biz_withdrawal"}, {"act", act}, {"mobile", kMobile}, {"sms_on", smsOn_}};
    }
    if (act == "do_bindbank") {
        const std::string number = request.param("bank_num");
        // The length is checked before the confirmation; "6222020200112222" is stored as "6222
        // **** **** 2222".
        if (number.size() < 12 || number.size() > 19) return refuse("请输入正确的银行卡号");
        if (std::string why = confirmationRefusal(request); !why.empty()) return refuse(why);
        bankName_ = request.param("bank_name");
        bankInfo_ = number.substr(0, 4) + " **** **** " + number.substr(number.size() - 4);
        return {{"ctl", "biz_withdrawal"}, {"act", act}, {"status", 1}, {"info", "绑定成功"}};
    }
    // send_sms_code
    if (request.param("mobile") != kMobile) return refuse("手机号码不正确");
    // Among the installed handlers only send_sms_code reaches here, and it is granted only for
    // kMobile; lesstime is 59 unless setLesstime changed it.
    return {{"ctl", "sms"}, {"act", act}, {"status", 1}, {"info", "验证码已发送"}, {"lesstime", lesstime_}};
}
