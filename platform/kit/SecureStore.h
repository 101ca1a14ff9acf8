#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The outcome of a change to the credential store.
struct SecureStoreResult {
    bool ok = false;
    std::string error;  // why it failed; empty when ok

    explicit operator bool() const { return ok; }
};

// The outcome of a read: failed (ok false, with the reason), found nothing (ok, no value)
// or found the value.
struct SecureStoreValue {
    bool ok = false;
    std::optional<std::string> value;
    std::string error;

    explicit operator bool() const { return ok; }
};

// Generic-password items in the desktop's Secret Service (libsecret), one per account name
// under the store's service name, holding UTF-8 text. Items carry the schema
// "com.velnor.merchant.Password" with the attributes "service" and "account". Calls are
// synchronous and meant for the main thread. Failures are returned, and logged without the
// secret; values never reach the log.
class SecureStore {
public:
    static constexpr const char* kSchemaName = "com.velnor.merchant.Password";
    static constexpr const char* kDefaultService = "com.velnor.merchant";

    // A store under the process's default service.
    SecureStore();
    explicit SecureStore(std::string service);

    // The service of stores made without one: kDefaultService unless changed (tests give
    // each process a service of its own, so parallel test processes never share items).
    static std::string defaultService();
    static void setDefaultService(std::string service);

    const std::string& service() const { return service_; }

    // Adds the item for `account`, or replaces its value. `value` must be UTF-8 text.
    SecureStoreResult store(std::string_view account, std::string_view value) const;
    // The value of the item for `account`; ok with no value when there is no such item.
    SecureStoreValue read(std::string_view account) const;
    // Deletes the item for `account`; ok as well when there was none.
    SecureStoreResult remove(std::string_view account) const;

private:
    std::string service_;
};

}  // namespace kit
