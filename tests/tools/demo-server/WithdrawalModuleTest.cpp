// The withdrawal tab's calls of the demo server: balance, card and history, text-message
// codes, withdrawals and card binding.
#include <atomic>
#include <ctime>
#include <set>
#include <thread>

#include "DemoCrypto.h"
#include "DemoServerFixture.h"
#include "base/Log.h"
#include "withdrawal/BankCard.h"
#include "withdrawal/SmsStore.h"
#include "withdrawal/WithdrawalModule.h"

namespace demo_test {
namespace {

constexpr const char* kShopMobile = "13800000000";
constexpr const char* kNewShopMobile = "13900000000";
constexpr const char* kGoodCard = "6228480000111127";  // passes the Luhn check

class WithdrawalServer : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        // The service reads now_ for the time from here on; restartWithSms sets the clock again
        // after each restart, so every running service reads the same test clock.
        useClock();
    }

    void useClock() {
        service_->setClock([this] { return now_.load(); });
    }
    void restartWithSms(bool on) {
        // options_ is read when the server starts, which is why the restart follows the change.
        options_.smsOn = on;
        restart();
        useClock();
    }

    json history(const std::string& page = "1") { return post({{"ctl", "biz_withdrawal"}, {"page", page}}); }
    json submitForm() { return post({{"ctl", "biz_withdrawal"}, {"act", "submit_form"}}); }
    json sendCode(const std::string& mobile = kShopMobile) {
        return post({{"ctl", "sms"}, {"act", "send_sms_code"}, {"mobile", mobile}});
    }
    // The code the server printed for the phone last.
    std::string printedCode(const std::string& masked = "138****0000") {
        // Every log line is scanned and the last match wins, so after several sends this is the
        // newest code; it stays empty when nothing was printed for that phone, which must be given
        // in the masked form the server logs.
        std::string code;
        const std::string marker = "code for " + masked + ": ";
        for (const auto& line : log_.lines()) {
            if (const auto at = line.find(marker); at != std::string::npos)
                code = line.substr(at + marker.size());
        }
        return code;
    }
    // A fresh code for the shop's phone, a minute after the last one.
    std::string freshCode() {
        // 61 seconds is past the one-a-minute resend limit that lesstime reports as 59 right after
        // a send.
        now_ += 61;
        EXPECT_EQ(sendCode().value("status", 0), 1);
        return printedCode();
    }
    json withdraw(const std::string& money, const std::string& confirmation) {
        return post({{"ctl", "biz_withdrawal"},
                     {"act", "do_submit"},
                     {"money", money},
                     {options_.smsOn ? "sms_verify" : "pwd_verify", confirmation}});
    }
    json bind(const std::string& number, const std::string& confirmation,
              const std::string& name = "中国农业银行", const std::string& user = "李四") {
        return post({{"ctl", "biz_withdrawal"},
                     {"act", "do_bindbank"},
                     {"bank_name", name},
                     {"bank_num", number},
                     {"bank_user", user},
                     {options_.smsOn ? "sms_verify" : "pwd_verify", confirmation}});
    }
    std::int64_t balanceInFile(std::int64_t shop = 1) {
        // Reads the stored balance in cents straight from the database file on a read-only
        // connection, apart from the server's replies; -1 when the shop has no row. Example:
        // 1234.50 on screen is 123450 here.
        SQLite::Database db(options_.db.string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT balance_cents FROM withdrawal_shops WHERE supplier_id = ?");
        query.bind(1, shop);
        return query.executeStep() ? query.getColumn(0).getInt64() : -1;
    }
    // Empty when the reply has no info field, so comparisons fail plainly instead of throwing.
    static std::string info(const json& reply) { return reply.value("info", ""); }

    base::LogCapture log_;
    // Starts at the real time, after the sample history that the first start wrote.
    std::atomic<std::int64_t> now_{static_cast<std::int64_t>(std::time(nullptr)) + 1};
};

TEST_F(WithdrawalServer, TheBalanceScreenShowsTheShopItsCardAndThreePagesOfHistory) {
    signIn();
    const json first = history();
    EXPECT_EQ(first.value("is_auth", 0), 1);
    EXPECT_EQ(first["supplier_info"], (json{{"name", "巷口小馆"},
                                            {"money", "1234.50"},
                                            {"bank_name", "中国工商银行"},
                                            {"bank_info", "6222 **** **** 2222"}}));
    // 24 rows at ten a page give 10, 10 and 4, hence three pages.
    EXPECT_EQ(first["page"], (json{{"page", 1}, {"page_total", 3}}));
    ASSERT_EQ(first["item"].size(), 10u);
    // The first row carries the same status a new withdrawal gets in a later test.
    EXPECT_EQ(first["item"][0].value("status", ""), "审核中");
    std::set<std::string> states;
    std::size_t rows = 0;
    for (const std::string page : {"1", "2", "3"}) {
        const json reply = history(page);
        for (const auto& row : reply["item"]) {
            states.insert(row.value("status", ""));
            EXPECT_TRUE(row["f_create_time"].is_string() && row["money"].is_string()) << row.dump();
            ++rows;
        }
    }
    EXPECT_EQ(rows, 24u);
    EXPECT_EQ(states, (std::set<std::string>{"审核中", "已打款", "已拒绝"}));
    // A page past the last returns no rows rather than an error, and a non-numeric page falls back
    // to page 1.
    EXPECT_TRUE(history("4")["item"].empty());
    EXPECT_EQ(history("abc")["page"].value("page", 0), 1);

    const json form = submitForm();
    EXPECT_EQ(form.value("status", 0), 1);
    // sms_on is a string flag; it is "1" here because the fixture starts with text messages on.
    EXPECT_EQ(form.value("sms_on", ""), "1");
    EXPECT_EQ(form.value("mobile", ""), kShopMobile);
    EXPECT_EQ(form["supplier_info"].value("money", ""), "1234.50");
}

TEST_F(WithdrawalServer, TheSecondAccountsShopHasNoCardAndNoHistory) {
    signIn(demo::sample::kNewShopAccount, "demo1234");
    const json list = history();
    // The default "-" would come back if the field were missing, so this checks it is present and
    // empty.
    EXPECT_EQ(list["supplier_info"].value("bank_info", "-"), "");
    EXPECT_EQ(list["supplier_info"].value("money", ""), "880.00");
    EXPECT_EQ(list["page"], (json{{"page", 1}, {"page_total", 0}}));
    EXPECT_EQ(list["item"], json::array());
    const json form = submitForm();
    // Without a card the form and the withdrawal itself are both refused with the same text,
    // whatever amount and code are given.
    EXPECT_EQ(form.value("status", -1), 0);
    EXPECT_EQ(info(form), "请先绑定银行卡");
    EXPECT_EQ(info(withdraw("1", "123456")), "请先绑定银行卡");
    const json bindForm = post({{"ctl", "biz_withdrawal"}, {"act", "bindbank"}});
    // The binding form offers this shop's own number, since binding is confirmed the same way as a
    // withdrawal.
    EXPECT_EQ(bindForm.value("mobile", ""), kNewShopMobile);
    EXPECT_EQ(bindForm.value("sms_on", ""), "1");
}

TEST_F(WithdrawalServer, AWithdrawalNeedsAnAmountOfAtMostTwoDecimalsWithinTheBalance) {
    signIn();
    // One code serves every refused case below, which only works if refusals leave it unused.
    const std::string code = freshCode();
    ASSERT_EQ(code.size(), 6u);
    // Each amount but the last fails the format check: zero, letters, three decimals, a sign, an
    // exponent, nothing, a leading space, a trailing dot or twenty digits. 1234.51 is well formed
    // but one cent over the 1234.50 balance, so it gets the balance refusal instead.
    struct Case {
        const char* amount;
        const char* refusal;
    } refused[] = {
        {"0", "请输入正确的提现金额"},   {"0.00", "请输入正确的提现金额"},
        {"abc", "请输入正确的提现金额"}, {"10.555", "请输入正确的提现金额"},
        {"-5", "请输入正确的提现金额"},  {"1e3", "请输入正确的提现金额"},
        {"", "请输入正确的提现金额"},    {" 5", "请输入正确的提现金额"},
        {"5.", "请输入正确的提现金额"},  {"99999999999999999999", "请输入正确的提现金额"},
        {"1234.51", "余额不足"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.amount);
        const json reply = withdraw(c.amount, code);
        EXPECT_EQ(reply.value("status", -1), 0);
        EXPECT_TRUE(contains(reply, "info", c.refusal)) << info(reply);
    }
    EXPECT_EQ(balanceInFile(), 123450) << "a refusal takes nothing and leaves the code unused";

    // Exactly the whole balance is allowed: 123450 cents minus 123450 leaves 0.
    const json done = withdraw("1234.50", code);
    EXPECT_EQ(done.value("status", 0), 1) << info(done);
    EXPECT_EQ(balanceInFile(), 0);
    const json list = history();
    EXPECT_EQ(list["supplier_info"].value("money", ""), "0.00");
    EXPECT_EQ(list["item"][0].value("money", ""), "1234.50");
    EXPECT_EQ(list["item"][0].value("status", ""), "审核中");
    // The new row makes 25 rows, still three pages of ten.
    EXPECT_EQ(list["page"].value("page_total", 0), 3);
    // With nothing left the form itself refuses.
    EXPECT_EQ(info(submitForm()), "暂无可提现余额");
}

TEST_F(WithdrawalServer, ACodeIsTheLatestSentToTheShopsPhoneValidFiveMinutesAndUsedOnce) {
    signIn();
    // Before any code was sent the refusal asks for one instead of calling the code wrong.
    EXPECT_EQ(info(withdraw("1", "123456")), "请先获取验证码");

    const json sent = sendCode();
    EXPECT_EQ(sent.value("status", 0), 1);
    // lesstime counts the seconds until the next send is allowed: 59 right after sending, 39
    // twenty seconds later.
    EXPECT_EQ(sent.value("lesstime", 0), 59);
    const std::string first = printedCode();
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);

    // One code a minute per phone; the wait is told.
    now_ += 20;
    const json early = sendCode();
    EXPECT_EQ(early.value("status", -1), 0);
    EXPECT_EQ(early.value("lesstime", 0), 39);
    // Codes go only to the signed-in shop's own number; another shop's number is refused.
    EXPECT_EQ(info(sendCode(kNewShopMobile)), "验证码只能发送到商户的手机号码");

    // Any six digits other than the real code, chosen so it can never equal it.
    const std::string wrong = first == "000000" ? "111111" : "000000";
    EXPECT_EQ(info(withdraw("1", wrong)), "验证码错误");
    EXPECT_EQ(withdraw("1", first).value("status", 0), 1);
    // A used code gets its own refusal, distinct from a wrong one.
    EXPECT_EQ(info(withdraw("1", first)), "验证码已使用，请重新获取");

    // A newer code replaces the older one; an expired one is refused.
    const std::string second = freshCode();
    const std::string third = freshCode();
    // Random codes can repeat, so the older code is checked only when it differs from the newer
    // one.
    if (second != third) {
        EXPECT_EQ(info(withdraw("1", second)), "验证码错误");
    }
    // Moving exactly kValidSeconds past the third send makes it expired, so a code of exactly that
    // age is already refused.
    now_ += demo::SmsStore::kValidSeconds;
    EXPECT_EQ(info(withdraw("1", third)), "验证码已过期，请重新获取");
    // Only the single 1.00 withdrawal went through: 123450 - 100 cents.
    EXPECT_EQ(balanceInFile(), 123450 - 100);
}

TEST_F(WithdrawalServer, WithTextMessagesOffTheLoginPasswordConfirms) {
    restartWithSms(false);
    signIn();
    EXPECT_EQ(submitForm().value("sms_on", ""), "0");
    EXPECT_EQ(post({{"ctl", "biz_withdrawal"}, {"act", "bindbank"}}).value("sms_on", ""), "0");
    EXPECT_EQ(info(withdraw("10", "wrong")), "登录密码错误");
    // upwd_ is the value the fixture signs in with, which the server does not take as the login
    // password.
    EXPECT_EQ(info(withdraw("10", upwd_)), "登录密码错误") << "the sign-in credential is no password";
    EXPECT_EQ(info(withdraw("10", "")), "请输入登录密码");
    // Two decimals are kept: 10.05 takes 1005 cents.
    EXPECT_EQ(withdraw("10.05", "demo1234").value("status", 0), 1);
    EXPECT_EQ(balanceInFile(), 123450 - 1005);
}

TEST_F(WithdrawalServer, WithdrawalsOfTheWholeBalanceAtOnceLeaveOneStanding) {
    restartWithSms(false);
    signIn();
    // The raw body carries the session fields itself because these requests skip the fixture's
    // post helper and go out on clients of their own.
    const std::string body = net::encodeForm({{"ctl", "biz_withdrawal"},
                                              {"act", "do_submit"},
                                              {"money", "1234.50"},
                                              {"pwd_verify", "demo1234"},
                                              {"sess_id", sessId_},
                                              {"biz_uname", uname_},
                                              {"biz_upwd", upwd_}});
    std::atomic<int> granted{0};
    std::vector<std::thread> merchants;
    // Four clients ask for the full balance at once; only one can fit, so the test expects exactly
    // one grant and no overdraft.
    for (int i = 0; i < 4; ++i) {
        merchants.emplace_back([&] {
            httplib::Client client("127.0.0.1", server_->port());
            // A long read timeout lets requests that wait on each other still finish.
            client.set_read_timeout(20, 0);
            auto result = client.Post("/biz/index.php", body, net::kFormContentType);
            // Anything but a parsed reply with status 1, a failed connection included, counts as
            // not granted.
            if (result && json::parse(result->body, nullptr, false).value("status", 0) == 1) ++granted;
        });
    }
    for (auto& merchant : merchants) merchant.join();
    EXPECT_EQ(granted.load(), 1);
    EXPECT_EQ(balanceInFile(), 0);
    std::size_t pending = 0;
    const json list = history();
    // History must hold one row of that amount, not one per thread.
    for (const auto& row : list["item"]) pending += row.value("money", "") == "1234.50";
    EXPECT_EQ(pending, 1u);
}

TEST_F(WithdrawalServer, BindingChecksTheCardNumberAndTheConfirmation) {
    signIn(demo::sample::kNewShopAccount, "demo1234");
    // Moves the clock past a minute before sending, as freshCode does.
    now_ += 61;
    ASSERT_EQ(sendCode(kNewShopMobile).value("status", 0), 1);
    const std::string code = printedCode("139****0000");
    // Each number fails the card check: a wrong Luhn check digit, too few or too many digits,
    // spaces, letters, or nothing.
    struct Case {
        const char* number;
        bool accepted;
    } numbers[] = {
        {"6228480000111128", false},      // Luhn fails
        {"62284800001", false},           // 11 digits
        {"62284800001111222233", false},  // 20 digits
        {"6228 4800 0011 1127", false},   // not digits alone
        {"6228abcd00111127", false},     {"", false},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(info(bind(c.number, code)), "请输入正确的银行卡号");
    }
    // A bank name of only a space counts as missing.
    EXPECT_EQ(info(bind(kGoodCard, code, " ")), "请输入开户行");
    EXPECT_EQ(info(bind(kGoodCard, code, "中国农业银行", "")), "请输入持卡人");
    // A wrong code is refused even with a good number and names, and the card stays unbound.
    EXPECT_EQ(info(bind(kGoodCard, "000000" == code ? "111111" : "000000")), "验证码错误");
    EXPECT_EQ(history()["supplier_info"].value("bank_info", "-"), "");

    const json bound = bind(kGoodCard, code);
    EXPECT_EQ(bound.value("status", 0), 1) << info(bound);
    const json list = history();
    EXPECT_EQ(list["supplier_info"].value("bank_name", ""), "中国农业银行");
    // The bound card is shown with only its first and last four digits.
    EXPECT_EQ(list["supplier_info"].value("bank_info", ""), "6228 **** **** 1127");
    EXPECT_EQ(submitForm().value("status", 0), 1);
    // isValidNumber is called directly on further numbers it must accept, one of them 19 digits
    // long.
    for (const char* valid : {"6222020200112222", "4111111111111111", "6228480402564890018"}) {
        EXPECT_TRUE(demo::BankCard::isValidNumber(valid)) << valid;
    }
}

TEST_F(WithdrawalServer, CodesAreKeptHashedAndCardNumbersAndPasswordsStayOutOfTheLog) {
    restartWithSms(false);
    signIn(demo::sample::kNewShopAccount, "demo1234");
    // With text messages off, binding is confirmed by the login password, so the card exists
    // before codes come into play.
    EXPECT_EQ(bind(kGoodCard, "demo1234").value("status", 0), 1);
    restartWithSms(true);
    signIn(demo::sample::kNewShopAccount, "demo1234");
    now_ += 61;
    sendCode(kNewShopMobile);
    const std::string code = printedCode("139****0000");
    EXPECT_EQ(withdraw("1", code).value("status", 0), 1);
    // The code is logged next to the masked phone, which is how printedCode finds it, while the
    // card number and the password never appear.
    EXPECT_TRUE(log_.contains("demo-server: code for 139****0000: " + code));
    for (const std::string& secret : {std::string(kGoodCard), std::string("demo1234")}) {
        EXPECT_FALSE(log_.contains(secret)) << secret;
    }
    // The server is stopped before the file is opened and started again afterwards.
    stop();
    SQLite::Database db(options_.db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT code_hash FROM sms_codes");
    ASSERT_TRUE(row.executeStep());
    // The stored value is the SHA-256 hex of the code, so the code itself is not kept as text.
    EXPECT_EQ(row.getColumn(0).getString(), demo::DemoCrypto::sha256Hex(code));
    start();
}

}  // namespace
}  // namespace demo_test
