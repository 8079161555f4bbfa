// The benchmarks' PostgreSQL: the cluster in SPLOOF_BENCH_DATABASE when set, else one of their
// own started with tools/pg_cluster.sh in a temporary folder and removed at the end; a fresh
// database in it with the server's migrations.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <pqxx/pqxx>

#include "migrations.h"

namespace bench {

class BenchCluster {
public:
    BenchCluster() {
        if (const char* given = std::getenv("SPLOOF_BENCH_DATABASE")) {
            admin_ = given;
        } else {
            folder_ = "/tmp/sploof-bench-pg-" + std::to_string(getpid());
            FILE* out = popen((std::string(SPLOOF_SOURCE_DIR "/tools/pg_cluster.sh start ") + folder_).c_str(), "r");
            char line[512] = {};
            if (!out || !std::fgets(line, sizeof line, out) || pclose(out) != 0)
                throw std::runtime_error("could not start PostgreSQL");
            admin_ = line;
            while (!admin_.empty() && admin_.back() == '\n') admin_.pop_back();
        }
        database_ = "bench_" + std::to_string(getpid());
        pqxx::connection admin(admin_);
        pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_);
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + database_);
        conninfo_ = admin_ + " dbname=" + database_;
        pqxx::connection c(conninfo_);
        sploofserver::ApplyMigrations(c);
    }
    ~BenchCluster() {
        try {
            pqxx::connection admin(admin_);
            pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
        if (!folder_.empty() &&
            std::system((std::string(SPLOOF_SOURCE_DIR "/tools/pg_cluster.sh remove ") + folder_).c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", folder_.c_str());
    }
    const std::string& conninfo() const { return conninfo_; }
    /// The cluster's own connection string (for a server's settings).
    const std::string& admin() const { return admin_; }
    const std::string& database() const { return database_; }

private:
    std::string folder_, admin_, database_, conninfo_;
};

}  // namespace bench
