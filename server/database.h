// The PostgreSQL connections of one server process: a pool of libpqxx connections, each with
// the server's prepared statements, and transactions retried when the connection breaks or the
// database asks for a retry (a restart, a deadlock, a serialization failure). Every transaction
// the server runs is written to be safe to run again, so a retry never counts anything twice.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pqxx/pqxx>

namespace sploofserver {

/// The database could not be reached within the retry budget.
class DatabaseUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PreparedStatement {
    const char* name;
    const char* sql;
};

class Database {
public:
    /// `conninfo` is a libpq connection string; `statements` are prepared on every connection.
    Database(std::string conninfo, std::vector<PreparedStatement> statements, std::size_t maxConnections = 16,
             std::chrono::milliseconds retryBudget = std::chrono::milliseconds(5000));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs `work` in a transaction and commits it; `work` may run more than once (see above).
    template <class F>
    auto Transact(F&& work) -> decltype(work(std::declval<pqxx::work&>())) {
        using Result = decltype(work(std::declval<pqxx::work&>()));
        if constexpr (std::is_void_v<Result>) {
            RunWithRetries([&](pqxx::connection& c) {
                pqxx::work tx(c);
                work(tx);
                tx.commit();
            });
        } else {
            std::optional<Result> result;
            RunWithRetries([&](pqxx::connection& c) {
                pqxx::work tx(c);
                Result r = work(tx);
                tx.commit();
                result = std::move(r);
            });
            return std::move(*result);
        }
    }

    /// A connection of its own, outside the pool, for work that holds one for long.
    std::unique_ptr<pqxx::connection> Connect() const;
    const std::string& conninfo() const { return conninfo_; }

private:
    void RunWithRetries(const std::function<void(pqxx::connection&)>& attempt);
    std::unique_ptr<pqxx::connection> Acquire();
    void Release(std::unique_ptr<pqxx::connection> connection);

    std::string conninfo_;
    std::vector<PreparedStatement> statements_;
    std::size_t maxConnections_;
    std::chrono::milliseconds retryBudget_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    std::size_t open_ = 0;
};

}  // namespace sploofserver
