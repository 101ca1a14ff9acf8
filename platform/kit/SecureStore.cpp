/*
 * Keeps text values in the desktop secret service through libsecret, one item per service and
 * account pair, matched by a two-attribute schema. Each operation checks the names, makes one
 * synchronous libsecret call and turns a GError into a failure result whose text is also logged.
 * The service comes from the constructor or from a process-wide default copied when the store is
 * made, so setDefaultService affects only stores built after it.
 */
#include "kit/SecureStore.h"

#include <libsecret/secret.h>

#include "base/Log.h"
#include "base/Text.h"

namespace kit {

namespace {

const SecretSchema* schema() {
    // Built once on first use. The zeroed attribute entries after the two set here end the
    // attribute list for libsecret.
    static const SecretSchema s = [] {
        SecretSchema made{};
        made.name = SecureStore::kSchemaName;
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = "service";
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        made.attributes[1].name = "account";
        made.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &s;
}

// Takes the error that a libsecret call left, logs it (operation and account only) and
// returns its text.
std::string failure(GError* error, const char* operation, const std::string& account) {
    // A call may report failure without setting an error, and the fallback text covers that. The
    // GError is freed here, so callers must not touch it afterwards.
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    base::logWarning(
        base::format("secure store: %s of \"%s\" failed: %s", operation, account.c_str(), text.c_str()));
    return text;
}

std::optional<std::string> checkAccount(std::string_view service, std::string_view account) {
    // Returns the problem as text, or nullopt when both names are usable, so empty or non-UTF-8
    // names never reach libsecret.
    if (service.empty()) return std::string("the store has no service name");
    if (account.empty()) return std::string("no account name");
    if (!base::isValidUtf8(service) || !base::isValidUtf8(account))
        return std::string("service and account names must be UTF-8 text");
    return std::nullopt;
}

}  // namespace

namespace {
std::string& defaultServiceSetting() {
    // Allocated and never freed, so the reference stays valid even during static destruction.
    static auto* service = new std::string(SecureStore::kDefaultService);
    return *service;
}
}  // namespace

SecureStore::SecureStore() : service_(defaultServiceSetting()) {}

SecureStore::SecureStore(std::string service) : service_(std::move(service)) {}

std::string SecureStore::defaultService() { return defaultServiceSetting(); }

void SecureStore::setDefaultService(std::string service) { defaultServiceSetting() = std::move(service); }

SecureStoreResult SecureStore::store(std::string_view account, std::string_view value) const {
    if (auto bad = checkAccount(service_, account)) return {false, *bad};
    if (!base::isValidUtf8(value)) return {false, "the value is not UTF-8 text"};
    const std::string name(account);
    // The item's label is the service name, a space, then the account name.
    const std::string label = service_ + " " + name;

    const std::string text(value);
    // The value goes in with its exact length rather than as a C string, marked as plain text.
    SecretValue* secret = secret_value_new(text.c_str(), static_cast<gssize>(text.size()), "text/plain");
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr, &error, "service",
        service_.c_str(), "account", name.c_str(), nullptr);
    secret_value_unref(secret);
    // Either sign of failure counts, since the call can return false without an error or set one.
    if (!stored || error) return {false, failure(error, "store", name)};
    return {true, {}};
}

SecureStoreValue SecureStore::read(std::string_view account) const {
    if (auto bad = checkAccount(service_, account)) return {false, std::nullopt, *bad};
    const std::string name(account);
    GError* error = nullptr;
    SecretValue* secret = secret_password_lookup_binary_sync(
        schema(), nullptr, &error, "service", service_.c_str(), "account", name.c_str(), nullptr);
    if (error) {
        if (secret) secret_value_unref(secret);
        return {false, std::nullopt, failure(error, "read", name)};
    }
    // No error and no item means nothing is stored for the account. That is a success with no
    // value, which differs from a failed read.
    if (!secret) return {true, std::nullopt, {}};
    gsize length = 0;
    const gchar* data = secret_value_get(secret, &length);
    std::string value = data ? std::string(data, length) : std::string();
    secret_value_unref(secret);
    // A stored item that is not UTF-8 is reported as a failure, not returned.
    if (!base::isValidUtf8(value)) {
        base::logWarning("secure store: the item of \"" + name + "\" does not hold UTF-8 text");
        return {false, std::nullopt, "the stored value is not UTF-8 text"};
    }
    return {true, std::move(value), {}};
}

SecureStoreResult SecureStore::remove(std::string_view account) const {
    if (auto bad = checkAccount(service_, account)) return {false, *bad};
    const std::string name(account);
    GError* error = nullptr;
    // The boolean result is ignored. Clearing an account that has no item therefore succeeds, and
    // only a GError counts as failure.
    secret_password_clear_sync(schema(), nullptr, &error, "service", service_.c_str(), "account",
                               name.c_str(), nullptr);
    if (error) return {false, failure(error, "delete", name)};
    return {true, {}};
}

}  // namespace kit
