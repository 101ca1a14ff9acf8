/*
 * Builds the process-wide settings object on the first request and keeps its fields in step with
 * sys_conf and the secure store. load merges the bundled plist with the sys_conf rows, moves any
 * password or session id still in the table into the secure store, drops stored values that fail
 * the length and printable checks, and builds the request address. The setters change memory first
 * and then persist, logging any failure without undoing the in-memory change. Each setSysConf call
 * opens and closes its own database handle through DB::initVelnorDb.
 */
#include "core/GlobalVariables.h"

#include <map>

#include "base/JsonRead.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "core/DB.h"
#include "kit/SecureStore.h"

namespace {

std::shared_ptr<GlobalVariables>& instanceSlot() {
    // A heap slot that is never destroyed, so the instance outlives the destruction of static
    // objects at exit.
    static auto* slot = new std::shared_ptr<GlobalVariables>();
    return *slot;
}

// The account password and the session id, under the names of their sys_conf rows.
kit::SecureStore secrets() { return kit::SecureStore(); }

bool isAddressKey(const std::string& name) {
    // For these keys an empty row keeps the plist value, so an empty default row such as host ""
    // does not wipe out the shipped address.
    return name == "host" || name == "domain" || name == "api" || name == "versionCode";
}

}  // namespace

std::shared_ptr<GlobalVariables> GlobalVariables::sharedInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        // Published before it is filled; nothing called while filling asks for it again.
        slot = std::shared_ptr<GlobalVariables>(new GlobalVariables());
        slot->load();
    }
    return slot;
}

void GlobalVariables::resetSharedInstanceForTesting() { instanceSlot().reset(); }

std::string GlobalVariables::toValue(const std::optional<std::string>& value) { return value.value_or(""); }

std::string GlobalVariables::toValue(const nlohmann::json& value) {
    // Numbers and booleans give "" here rather than their text, unlike toString.
    if (!value.is_string()) return {};
    return value.get<std::string>();
}

bool GlobalVariables::isPureInt(const std::string& text) { return base::isPureInt(text); }

bool GlobalVariables::isStorableSecret(const std::string& text) {
    // The byte bound is a quick upper limit checked first: at most 256 UTF-16 units take at most
    // 1024 UTF-8 bytes, so a 2000-byte text is refused before any counting.
    return text.size() <= 4 * kMaxSecretLength && base::utf16Length(text) <= kMaxSecretLength &&
           base::isPrintableText(text);
}

bool GlobalVariables::isStorableUserName(const std::string& text) {
    return text.size() <= 4 * kMaxUserNameLength && base::utf16Length(text) <= kMaxUserNameLength &&
           base::isPrintableText(text);
}

// Clears the per-run fields and rebuilds config_ from nothing before anything is merged in.
void GlobalVariables::load() {
    velnorPwdbyZbar_.clear();
    device_token_.clear();
    isLoginClean_ = false;
    config_ = nlohmann::json::object();

    // The plist's keys fill config_ first; the sys_conf rows read afterwards override them, except
    // for empty address rows.
    if (auto plist = base::readPropertyList(base::Bundle::main().resourcePath("appchange.plist"));
        plist && plist->is_object()) {
        for (auto it = plist->begin(); it != plist->end(); ++it) config_[it.key()] = it.value();
    } else {
        base::logError("appchange.plist is missing or not a dictionary");
    }
    umengKey_ = base::json::text(config_, "umengKey");
    version_name_ = base::json::text(config_, "version_name");

    std::map<std::string, std::optional<std::string>> secretsLeft;
    // initVelnorDb returns a DB even when the open failed; executeQuery then returns null and the
    // rows are skipped, so config_ holds the plist values only.
    if (auto db = DB::initVelnorDb(false)) {
        if (auto rows = db->executeQuery("select name,val from sys_conf")) {
            while (rows->next()) {
                const std::string name = toValue(rows->stringForColumn("name"));
                const std::optional<std::string> val = rows->stringForColumn("val");
                if (name == "user_pwd" || name == "session_id") {
                    secretsLeft[name] = val;  // the last row of the name counts
                    continue;
                }
                if (isAddressKey(name)) {
                    if (!toValue(val).empty()) config_[name] = toValue(val);
                } else {
                    // Rows with the same name overwrite each other, so the last row read wins,
                    // both for config_ and for the account fields below.
                    config_[name] = toValue(val);
                }
                // Account fields take the raw row value, with NULL read as ""; user_id starts from
                // the default row's "0" until an account is set.
                const std::string stored = val.value_or("");
                if (name == "user_name") user_name_ = stored;
                else if (name == "user_id") user_id_ = stored;
                else if (name == "user_tel") user_tel_ = stored;
                else if (name == "supplier_id") supplier_id_ = stored;
                else if (name == "supplier_name") supplier_name_ = stored;
            }
            rows->close();
        }
        db->close();
    }

    // operator[] gives none when the table had no such row, and takeSecret then only reads the
    // store.
    user_pwd_ = takeSecret("user_pwd", secretsLeft["user_pwd"]);
    session_id_ = takeSecret("session_id", secretsLeft["session_id"]);
    // Runs after both secrets are read, because its checks need the password and session id that
    // came from the store.
    dropUnstorableAccount();

    // Built after the rows are merged, so host, domain and api include the sys_conf overrides.
    buildSystemUrl();
    versionCode_ = base::json::text(config_, "versionCode");
}

std::string GlobalVariables::takeSecret(const std::string& name, const std::optional<std::string>& leftInTable) {
    const std::string left = toValue(leftInTable);
    if (!left.empty()) {
        const auto written = secrets().store(name, left);
        if (!written.ok) {
            // The row stays, so the value is not lost; it is used for this launch and moved
            // again at the next one.
            base::logError("could not move " + name + " to the secure store: " + written.error);
            return left;
        }
        // Until the row is empty the value is moved again at every launch.
        if (!setSysConf(name, ""))
            base::logError("could not clear " + name + " from sys_conf; retried at the next launch");
    }
    // Read back even right after a store, so the field holds what the store actually returns; a
    // failed read gives "".
    auto stored = secrets().read(name);
    if (!stored.ok) base::logError("could not read " + name + " from the secure store: " + stored.error);
    return stored.value.value_or("");
}

void GlobalVariables::dropUnstorableAccount() {
    // A value no request could carry (left by an older version that kept whatever a reply
    // said) would refuse every request, sign-out included: it goes, and with a bad account
    // name or credential the account goes too, so the clerk can sign in again.
    if (!isStorableSecret(session_id_)) {
        base::logError("the stored session id is not plain text of at most " +
                       std::to_string(kMaxSecretLength) + " characters; it is dropped");
        session_id_.clear();
        if (const auto removed = secrets().remove("session_id"); !removed.ok) {
            base::logError("could not remove the session from the secure store: " + removed.error);
        }
    }
    // Six empty texts clear the name, so is_login() turns false, and they also remove the password
    // from the store.
    if (!isStorableUserName(user_name_) || !isStorableSecret(user_pwd_)) {
        base::logError("the stored account is not plain text of a usable length; signed out");
        setUserInfo("", "", "", "", "", "");
    }
}

void GlobalVariables::buildSystemUrl() {
    const std::string host = base::json::text(config_, "host");
    const std::string domain = base::json::text(config_, "domain");
    const std::string api = base::json::text(config_, "api");
    // The host, when set, is joined to the domain with a dot; either way the address always ends
    // in "?". Empty domain or api values are not checked.
    if (host.empty()) {
        system_url_ = "http://" + domain + "/" + api + "?";
    } else {
        system_url_ = "http://" + host + "." + domain + "/" + api + "?";
    }
}

bool GlobalVariables::setSysConf(const std::string& name, const std::optional<std::string>& val) {
    // An empty name writes nothing and reports success.
    if (name.empty()) return true;
    auto db = DB::initVelnorDb(false);
    if (!db) return false;
    // Without the count there is no knowing whether to insert or update: nothing is written.
    std::optional<int> count;
    // A failed count query, or one with no row, leaves count empty; ok then stays false and the
    // failure is logged below.
    if (auto rows = db->executeQuery("select count(*) as n from sys_conf where name = ?", {name})) {
        if (rows->next()) count = base::intValue(toValue(rows->stringForColumn("n")));
        rows->close();
    }
    bool ok = false;
    // With zero rows a new row is inserted; with one or more, the update changes every row of that
    // name, so duplicates stay in step.
    if (count) {
        ok = *count < 1 ? db->executeUpdate("insert into sys_conf (name, val) values (?,?)", {name, val})
                        : db->executeUpdate("update sys_conf set val = ? where name = ?", {val, name});
    }
    if (!ok) {
        // The value stays in memory only; the log says where and why.
        base::logError(
            "executeUpdate error: " + name + " in " + db->path() + ": " +
            (db->lastErrorMessage().empty() ? "the database is not open" : db->lastErrorMessage()));
    }
    db->close();
    return ok;
}

void GlobalVariables::setUserInfo(const std::string& user_id, const std::string& user_name,
                                  const std::string& user_pwd, const std::string& user_tel,
                                  const std::string& supplier_name, const std::string& supplier_id) {
    user_id_ = user_id;
    user_name_ = user_name;
    user_pwd_ = user_pwd;
    user_tel_ = user_tel;
    supplier_name_ = supplier_name;
    supplier_id_ = supplier_id;

    // Each setSysConf opens and closes the database on its own, so a failed write does not stop
    // the ones after it.
    setSysConf("user_id", user_id_);
    setSysConf("user_name", user_name_);
    // Only the password goes to the secure store; an empty one is removed there rather than stored
    // as "".
    const auto result =
        user_pwd_.empty() ? secrets().remove("user_pwd") : secrets().store("user_pwd", user_pwd_);
    if (!result.ok) base::logError("could not keep the account password in the secure store: " + result.error);
    setSysConf("user_tel", user_tel_);
    setSysConf("supplier_name", supplier_name_);
    setSysConf("supplier_id", supplier_id_);
}

bool GlobalVariables::setSessionId(const std::string& session_id) {
    // Checked before anything changes, so a refused id keeps the current session both in memory
    // and in the store.
    if (!isStorableSecret(session_id)) {
        base::logWarning("a session id that is not plain text of at most " +
                         std::to_string(kMaxSecretLength) + " characters is ignored");
        return false;
    }
    session_id_ = session_id;
    const auto result = secrets().store("session_id", session_id_);
    if (!result.ok) base::logError("could not keep the session in the secure store: " + result.error);
    // Returns true even when the store write failed: the new id is used for this run and the
    // failure is only logged.
    return true;
}
