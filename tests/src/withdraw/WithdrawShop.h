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

// The fake server's shop for the withdrawal tab, answered as the platform's server does:
// the shop's balance and bound card, its withdrawal history in pages of ten, the
// confirmation mode, text-message codes, withdrawals and card binding. Withdrawals and
// bindings change the shop, so a story can withdraw and see the balance screen reload.
// Scripted one-time answers (server.replyOnce) still take precedence.
class WithdrawShop {
public:
    struct Row {
        std::string f_create_time;
        std::string money;
        std::string status;
    };

    static constexpr const char* kName = "巷口小馆";
    static constexpr const char* kMobile = "13800000000";
    static constexpr const char* kCode = "246810";       // the code every request sends
    static constexpr const char* kPassword = "pay1234";  // the account's login password

    // A shop with the balance 1234.50, a bound card and 25 withdrawals (three pages),
    // confirming by text-message code.
    WithdrawShop();

    void install(support::FakeServer& server);

    void setBalanceCents(std::int64_t cents);
    std::int64_t balanceCents() const;
    // No card bound: the list sends bank_info "".
    void unbindCard();
    bool hasCard() const;
    void setHistory(std::vector<Row> rows);
    std::vector<Row> history() const;
    // "0" or "1" as the replies carry it.
    void setSmsOn(const std::string& smsOn);
    // The lesstime of a granted code request.
    void setLesstime(std::int32_t seconds);

    static std::vector<Row> sampleHistory(int count);

private:
    nlohmann::json answer(const std::string& act, const support::Request& request);
    nlohmann::json listReply(std::int32_t page) const;
    nlohmann::json supplierInfo() const;
    // The refusal of the confirmation a request carries, or empty when it is right.
    std::string confirmationRefusal(const support::Request& request) const;

    mutable std::mutex mutex_;
    std::int64_t balanceCents_ = 123450;
    std::string bankName_ = "中国工商银行";
    std::string bankInfo_ = "6222 **** **** 2222";
    std::vector<Row> rows_;
    std::string smsOn_ = "1";
    std::int32_t lesstime_ = 59;
};
