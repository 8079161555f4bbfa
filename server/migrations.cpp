/*
 * Brings the database schema up to date in a single transaction, running each migration whose
 * version is not yet in schema_migrations.
 */
#include "migrations.h"

#include <string>

namespace sploofserver {
namespace {
// Any fixed number: the lock that serialises the migrations of concurrent starts.
constexpr long long kMigrationLock = 0x53504c4f4f46;  // "SPLOOF"
}  // namespace

int ApplyMigrations(pqxx::connection& connection) {
    pqxx::work tx(connection);
    // Taken before CREATE TABLE, since concurrent starts can collide even with IF NOT EXISTS; it
    // is released when the transaction ends.
    tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    tx.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, name text NOT NULL, "
        "applied_at timestamptz NOT NULL DEFAULT now())");
    int applied = 0;
    for (const Migration& m : Migrations()) {
        if (!tx.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1", m.version).empty()) continue;
        tx.exec(std::string(m.sql));
        tx.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", m.version, std::string(m.name));
        ++applied;
    }
    // An exception before this point rolls back every migration of this run.
    tx.commit();
    return applied;
}

}  // namespace sploofserver
