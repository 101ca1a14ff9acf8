// The account module's tables: the sessions handed out by sign-in.
#include "AccountModule.h"

namespace demo {

namespace {

// Step 1 is the first server's sessions table.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE sessions (
  id_hash         TEXT PRIMARY KEY,
  account_id      INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  credential_hash TEXT NOT NULL,
  created_at      INTEGER NOT NULL
);
)sql";

// Step 2: sessions end after a time of disuse, so each records its last use.
constexpr std::string_view kStep2 = R"sql(
ALTER TABLE sessions ADD COLUMN last_used_at INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET last_used_at = created_at;
CREATE INDEX sessions_by_account ON sessions(account_id, last_used_at);
)sql";

}  // namespace

std::vector<std::string_view> AccountModule::schemaSteps() const {
    return {kStep1, kStep2};
}

}  // namespace demo
