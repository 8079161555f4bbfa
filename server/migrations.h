// The schema's numbered migrations (server/migrations/NNN_name.sql, built into the program) and
// their application at start: in one transaction under an advisory lock, so that several server
// processes starting at once apply each migration once; applied ones are recorded in
// schema_migrations.
#pragma once

#include <pqxx/pqxx>
#include <span>
#include <string_view>

namespace sploofserver {

struct Migration {
    int version;
    std::string_view name;
    std::string_view sql;
};

/// Every migration, in version order.
std::span<const Migration> Migrations();

/// Applies the migrations not yet recorded; returns how many it applied.
int ApplyMigrations(pqxx::connection& connection);

}  // namespace sploofserver
