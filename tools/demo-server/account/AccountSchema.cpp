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

}  // namespace

std::vector<std::string_view> AccountModule::schemaSteps() const {
    return {kStep1};
}

}  // namespace demo
