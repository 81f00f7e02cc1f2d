#pragma once
// Whether two connections reach the same database file, by identity rather than by
// the text of their paths: a symlink, "localhost:" or another spelling of a folder
// name the same file. The first connection's attachment (its CURRENT_CONNECTION and
// MON$TIMESTAMP) is looked for among the attachments the second one sees.
namespace fb {
class Database;
}

namespace qg {

// True when `b` sees `a`'s own attachment, i.e. both are attached to one database.
// Both connections must use the same user (a user sees only its own attachments
// unless it is the administrator). Errors of the server are thrown as fb::Error.
bool StessoDatabase(fb::Database& a, fb::Database& b);

}  // namespace qg
