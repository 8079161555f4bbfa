/*
 * Lends out pooled PostgreSQL connections and reruns a unit of work until it succeeds, fails for
 * good or exhausts its time budget. RunWithRetries takes a connection from Acquire, passes it to
 * the attempt and hands it back through Release. The mutex guards idle_ and open_, where open_
 * counts idle connections, lent ones and those still being made.
 */
#include "database.h"

#include <thread>

namespace sploofserver {

Database::Database(std::string conninfo, std::vector<PreparedStatement> statements, std::size_t maxConnections,
                   std::chrono::milliseconds retryBudget)
    : conninfo_(std::move(conninfo)), statements_(std::move(statements)), maxConnections_(maxConnections),
      retryBudget_(retryBudget) {}

Database::~Database() = default;

std::unique_ptr<pqxx::connection> Database::Connect() const {
    auto connection = std::make_unique<pqxx::connection>(conninfo_);
    // A plan for each execution, made with the values: the statements' ranges (one board,
    // period and score) are narrow or wide by value, which a generic plan cannot see.
    pqxx::nontransaction(*connection).exec("SET plan_cache_mode = force_custom_plan");
    for (const auto& s : statements_) connection->prepare(s.name, s.sql);
    return connection;
}

std::unique_ptr<pqxx::connection> Database::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // The slot is claimed before unlocking, so other threads can use the pool during a slow
    // connect without exceeding maxConnections_. If connecting throws, the slot is given back and
    // a waiter woken.
    ++open_;
    lock.unlock();
    try {
        return Connect();
    } catch (...) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw;
    }
}

// A null or closed connection gives up its slot instead of joining idle_; either way one waiter
// can proceed.
void Database::Release(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard lock(mutex_);
    if (connection && connection->is_open()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    available_.notify_one();
}

void Database::RunWithRetries(const std::function<void(pqxx::connection&)>& attempt) {
    // The deadline is checked only after a failure, so at least one attempt is made and a running
    // one is not interrupted.
    const auto deadline = std::chrono::steady_clock::now() + retryBudget_;
    for (int tries = 1;; ++tries) {
        std::unique_ptr<pqxx::connection> connection;
        bool acquired = false;
        const auto giveUpOr = [&](const std::exception& e) {
            if (std::chrono::steady_clock::now() >= deadline) throw DatabaseUnavailable(e.what());
        };
        try {
            connection = Acquire();
            acquired = true;
            attempt(*connection);
            Release(std::move(connection));
            return;
        } catch (const pqxx::broken_connection& e) {
            // libpqxx 6 would reconnect by itself; a fresh connection is made instead.
            if (acquired) Release(nullptr);
            giveUpOr(e);
        } catch (const pqxx::in_doubt_error& e) {
            // The commit may or may not have taken effect, so running again relies on work that is
            // safe to repeat.
            if (acquired) Release(nullptr);
            giveUpOr(e);
        } catch (const pqxx::transaction_rollback& e) {
            Release(std::move(connection));
            giveUpOr(e);
        } catch (const pqxx::sql_error& e) {
            // The server going away mid-statement (57P01 and the like) or a connection fault.
            const std::string state = e.sqlstate();
            if (state.rfind("57P", 0) != 0 && state.rfind("08", 0) != 0) {
                if (acquired) Release(std::move(connection));
                throw;
            }
            // Null drops the connection and frees its slot; when Acquire itself threw, it had
            // already done so.
            if (acquired) Release(nullptr);
            giveUpOr(e);
        } catch (...) {
            if (acquired) Release(std::move(connection));
            throw;
        }
        // The pause grows by 20 ms a try: 20, 40, 60, then 200 from the tenth on.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20 * tries, 200)));
    }
}

}  // namespace sploofserver
