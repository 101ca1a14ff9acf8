#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The queries of the withdrawal calls: a shop's balance (in cents), phone and bound card,
// its withdrawals newest first, and the two changes, a withdrawal and a binding, each
// made whole in one transaction. Every statement takes outside input only as bound
// parameters.
class WithdrawalStore {
public:
    struct Shop {
        std::int64_t supplierId = 0;
        std::string name;
        std::int64_t balanceCents = 0;
        std::string mobile;
        std::string bankName;
        std::string bankNum;
        std::string bankUser;

        bool hasCard() const { return !bankNum.empty(); }
        // The card as the balance screen shows it ("" when none is bound).
        std::string bankInfo() const;
    };
    struct Withdrawal {
        std::int64_t createdAt = 0;
        std::int64_t amountCents = 0;
        std::string state;
    };
    // Runs inside a change's transaction: none to go on, or the refusal.
    using Confirmation = std::function<std::optional<std::string>()>;

    static constexpr const char* kUnderReview = "审核中";
    static constexpr const char* kPaid = "已打款";
    static constexpr const char* kRefused = "已拒绝";

    explicit WithdrawalStore(SQLite::Database& db) : db_(db) {}

    // The account's shop; a shop the module has no record of has no money, phone or card.
    std::optional<Shop> shopOf(std::int64_t accountId);
    // The account's name (the login password is checked by name).
    std::optional<std::string> accountName(std::int64_t accountId);

    std::int64_t withdrawalCount(std::int64_t supplierId);
    // One page (from 1) of the shop's withdrawals, newest first.
    std::vector<Withdrawal> withdrawals(std::int64_t supplierId, std::int64_t page, int pageSize);

    // Takes `cents` off the shop's balance and records a withdrawal under review to the
    // bound card, once `confirm` has accepted, all in one transaction that holds the
    // write lock from the first read: two withdrawals of the whole balance never both
    // succeed. The refusal, or none when done.
    std::optional<std::string> withdraw(std::int64_t supplierId, std::int64_t cents, std::int64_t now,
                                        const Confirmation& confirm);
    // Binds the card (replacing a card bound before) once `confirm` has accepted.
    std::optional<std::string> bindCard(std::int64_t supplierId, const std::string& bankName,
                                        const std::string& bankNum, const std::string& bankUser,
                                        const Confirmation& confirm);

    // Sample data: the shop's record and a past withdrawal.
    void addShop(const Shop& shop);
    void addWithdrawal(std::int64_t supplierId, std::int64_t cents, const std::string& state,
                       const std::string& bankInfo, std::int64_t createdAt);

private:
    std::optional<Shop> shop(std::int64_t supplierId);

    SQLite::Database& db_;
};

}  // namespace demo
