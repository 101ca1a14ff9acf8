#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The one configuration and session object of the process: the shipped configuration
// ("appchange.plist") merged with the rows of sys_conf, the request address built from
// them, the signed-in account, the server session and the hand-over values between
// screens. The account password and the session id live in the secure credential store;
// every other persistent value in sys_conf. Main thread only.
class GlobalVariables {
public:
    // Built and filled on the first call; lives until the process ends.
    static std::shared_ptr<GlobalVariables> sharedInstance();
    // Tests only: forget the instance so the next call builds it again from disk.
    static void resetSharedInstanceForTesting();

    // Null-safe text of a stored value: none and the empty text give "".
    static std::string toValue(const std::optional<std::string>& value);
    // Null-safe text of any value: only a text of non-zero length is returned as it is;
    // null, numbers, arrays and objects give "".
    static std::string toValue(const nlohmann::json& value);
    // True when the whole text scans as one integer.
    static bool isPureInt(const std::string& text);

    // The values the application keeps and sends back with every request come from the
    // server; only plain printable text of a sane length is kept, so no reply can make
    // every later request unsendable. The empty text passes (it means "none").
    static constexpr std::size_t kMaxSecretLength = 256;   // session id, account credential
    static constexpr std::size_t kMaxUserNameLength = 64;  // account name
    static bool isStorableSecret(const std::string& text);
    static bool isStorableUserName(const std::string& text);

    // Writes one sys_conf setting: every row of that name, or a new row when none has it.
    // A failed write is logged with the file and SQLite's reason, and returns false.
    bool setSysConf(const std::string& name, const std::optional<std::string>& val);
    // Sets the six account fields in this order and persists them: the password in the
    // secure store (removed when empty), the other five in sys_conf.
    void setUserInfo(const std::string& user_id, const std::string& user_name, const std::string& user_pwd,
                     const std::string& user_tel, const std::string& supplier_name, const std::string& supplier_id);
    // Sets the session id and replaces the one in the secure store. A value that is not
    // storable (above) is refused, logged and changes nothing; the result says which.
    bool setSessionId(const std::string& session_id);
    bool is_login() const { return !user_name_.empty(); }

    const std::string& session_id() const { return session_id_; }
    const std::string& user_id() const { return user_id_; }
    const std::string& user_name() const { return user_name_; }
    const std::string& user_pwd() const { return user_pwd_; }
    const std::string& user_tel() const { return user_tel_; }
    const std::string& supplier_name() const { return supplier_name_; }
    const std::string& supplier_id() const { return supplier_id_; }
    const std::string& versionCode() const { return versionCode_; }
    const std::string& version_name() const { return version_name_; }
    const std::string& umengKey() const { return umengKey_; }
    const std::string& system_url() const { return system_url_; }
    const nlohmann::json& config() const { return config_; }

    const std::string& device_token() const { return device_token_; }
    void setDevice_token(const std::string& token) { device_token_ = token; }
    const std::string& velnorPwdbyZbar() const { return velnorPwdbyZbar_; }
    void setVelnorPwdbyZbar(const std::string& text) { velnorPwdbyZbar_ = text; }
    bool isLoginClean() const { return isLoginClean_; }
    void setIsLoginClean(bool clean) { isLoginClean_ = clean; }

    GlobalVariables(const GlobalVariables&) = delete;
    GlobalVariables& operator=(const GlobalVariables&) = delete;

private:
    GlobalVariables() = default;
    void load();
    // Moves a value an earlier installation left in sys_conf into the secure store, then
    // reads the field back from the store.
    std::string takeSecret(const std::string& name, const std::optional<std::string>& leftInTable);
    void buildSystemUrl();
    void dropUnstorableAccount();

    std::string session_id_, user_id_, user_name_, user_pwd_, user_tel_, supplier_name_, supplier_id_;
    std::string versionCode_, version_name_, umengKey_, system_url_;
    nlohmann::json config_ = nlohmann::json::object();
    std::string device_token_, velnorPwdbyZbar_;
    bool isLoginClean_ = false;
};
