// Load over loopback: two sploof-server processes on one PostgreSQL, clients reporting scores
// (each a fresh 2 KB replay, answered once it is queued: verification is timed on its own,
// bench/server/verify_throughput.sh) and reading the board (top 10, then the player's rank and
// neighbours) for a while; reports a second and board reads a second with their latencies.
// Fails when any answer was not the expected one or the database does not hold every report
// acknowledged.
//   bench_load [SECONDS] [CLIENTS]        (default 10 s, 8 clients: half report, half read)
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"
#include "bench/frame_stats.h"
#include "bench_cluster.h"
#include "secrets.h"
#include "server_processes.h"

namespace {
using Clock = std::chrono::steady_clock;
using nlohmann::json;
constexpr const char* kBoard = "CgkIq5v7sPwREAIQAA";

// Each client thread collects its times in a vector of its own and adds them here once, when it is
// done, so waiting for the lock never falls inside a timed request.
struct Samples {
    std::mutex mutex;
    std::vector<double> ms;
    void Add(const std::vector<double>& more) {
        std::lock_guard lock(mutex);
        ms.insert(ms.end(), more.begin(), more.end());
    }
};

void Print(const char* what, const std::vector<double>& ms, double seconds) {
    const bench::Spread s = bench::SpreadOf(ms);
    std::cout << fmt::format("{:<14} {:8.0f} a second   median {:6.2f} ms   p99 {:6.2f} ms   ({} requests)\n", what,
                             static_cast<double>(ms.size()) / seconds, s.median, s.p99, ms.size());
}
}  // namespace

// CLIENTS must be at least 2: even numbers report and odd ones read, so a single client leaves the
// reads empty and the run fails at the end.
int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 8;
    // Declared before the server processes so that they are stopped before its destructor drops
    // their database.
    bench::BenchCluster cluster;
    {
        // A board with 100,000 players on it to read.
        pqxx::connection c(cluster.conninfo());
        pqxx::work tx(c);
        // In a fresh database these rows take the ids 1 to 100000, which is how the players who
        // sign in later are told apart.
        tx.exec("INSERT INTO players (public_id, device_secret_sha256, name, friend_code) "
                "SELECT md5(i::text), sha256(i::text::bytea), 'Bot ' || i, upper(lpad(to_hex(i), 8, '0')) "
                "FROM generate_series(1, 100000) AS i");
        // Cubing pushes the scores down: a random() of 0.5 gives 400 * 0.125 = 50 and 0.9 gives
        // 291, so about half the players are below 50. random() stays under 1, so 399 is the
        // highest.
        tx.exec_params("INSERT INTO best_scores (board, period, period_start, player_id, score, submission_id) "
                       "SELECT $1, 'all', date '1970-01-01', id, floor(400 * random() ^ 3)::bigint, 0 FROM players",
                       kBoard);
        tx.commit();
        pqxx::nontransaction(c).exec("ANALYZE");
    }
    // Both processes get the same settings and so share one database, where the reports taken by
    // either are counted at the end.
    const json settings = {{"listen", "127.0.0.1"}, {"database", cluster.conninfo()}, {"verifyWorkers", 0},
                           {"reportsPerMinute", 1000000}, {"threads", 16}, {"databaseConnections", 12}};
    const std::string folder = "/tmp/sploof-bench-load-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    // Each constructor returns only once the server has printed its address, so port() is valid
    // straight after; the ports are picked by the system. The settings paths differ because each
    // server's log is named after its own.
    bench::ServerProcess first(folder + "/one.json", settings), second(folder + "/two.json", settings);
    const std::vector<int> ports = {first.port(), second.port()};

    // Players, half signed in through each server; the readers' players have a score.
    std::vector<std::string> tokens;
    // Tokens are added in client order, so tokens[i] belongs to thread i, which also talks to the
    // server that issued it.
    for (int i = 0; i < clients; ++i) {
        httplib::Client http("127.0.0.1", ports[i % 2]);
        const auto answer = http.Post("/v1/sessions", json{{"deviceSecret", sploofserver::ToHex(sploofserver::RandomBytes(32))}}.dump(),
                                      "application/json");
        if (!answer || answer->status != 200) {
            std::cerr << "sign-in failed\n";
            return 1;
        }
        tokens.push_back(json::parse(answer->body)["token"]);
    }
    {
        pqxx::connection c(cluster.conninfo());
        pqxx::work tx(c);
        // This has to follow the sign-ins, which create the players above id 100000. Without a
        // score a reader's rank would come back null and count as a failure; 50 puts them near the
        // middle of the board, with neighbours on both sides.
        tx.exec_params("INSERT INTO best_scores (board, period, period_start, player_id, score, submission_id) "
                       "SELECT $1, 'all', date '1970-01-01', id, 50, 0 FROM players WHERE id > 100000",
                       kBoard);
        tx.commit();
    }

    Samples reports, reads;
    std::atomic<long> failures{0}, acknowledged{0};
    // One deadline for all threads, checked only between rounds: a request begun just before it is
    // finished and counted.
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        // i is copied because the loop goes on changing it; the rest is captured by reference and
        // outlives the threads, which are joined below. As the port and the role both follow i %
        // 2, all reporters use the first server and all readers the second.
        threads.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", ports[i % 2]);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[i]}};
            std::vector<double> mine;
            std::mt19937_64 random(static_cast<std::uint64_t>(i));
            std::string replay(2048, '\0');
            const bool reporter = i % 2 == 0;
            while (Clock::now() < deadline) {
                const auto t0 = Clock::now();
                if (reporter) {
                    // New bytes each time keep the replays distinct. t0 is already taken, so
                    // filling the 2048 bytes and encoding them to about 2.7 KB of base64 is part
                    // of the latency reported.
                    for (char& b : replay) b = static_cast<char>(random());
                    const json body = {{"score", 7}, {"replay", crypto::EncodeBase64(replay)}, {"runCounter", 1}};
                    const auto answer = http.Post(std::string("/v1/leaderboards/") + kBoard + "/scores?wait=0", auth,
                                                  body.dump(), "application/json");
                    // A request that got no answer converts to false and counts as a failure, like
                    // any status other than 202.
                    if (answer && answer->status == 202) ++acknowledged; else ++failures;
                } else {
                    // A reader's round is two requests and yields two samples, which is why it
                    // skips the shared push_back at the end of the loop.
                    const auto top = http.Get(std::string("/v1/leaderboards/") + kBoard + "/top?limit=10");
                    const auto t1 = Clock::now();
                    mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    const auto around = http.Get(std::string("/v1/leaderboards/") + kBoard + "/around?count=5", auth);
                    // The body is parsed only once both answers are known to be 200. A round adds
                    // at most one failure, even if both requests went wrong, and the parsing falls
                    // within the second sample's time.
                    if (!top || top->status != 200 || !around || around->status != 200 ||
                        json::parse(around->body)["player"].is_null())
                        ++failures;
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            (reporter ? reports : reads).Add(mine);
        });
    }
    // After the joins no thread touches the samples or counters, so they can be read without the
    // lock.
    for (auto& t : threads) t.join();
    const double elapsed = static_cast<double>(seconds);
    std::cout << fmt::format("two server processes, one PostgreSQL, {} clients for {} s over loopback\n", clients, seconds);
    Print("score reports", reports.ms, elapsed);
    Print("board reads", reads.ms, elapsed);
    pqxx::connection c(cluster.conninfo());
    // The database began empty, so every row is from this run. The count is taken after the last
    // answer, when each acknowledged report must already be stored.
    const auto stored = pqxx::work(c).exec1("SELECT count(*) FROM submissions")[0].as<long>();
    // Stop waits for the process to exit, so the folder with its settings and log can be removed
    // next; the destructor's own Stop then does nothing.
    first.Stop();
    second.Stop();
    std::filesystem::remove_all(folder);
    // One acknowledged report missing is enough to fail, as with 1200 acknowledged and 1199
    // stored, and so is one row too many. Empty samples fail too, so a run that measured nothing
    // cannot pass.
    if (failures > 0 || stored != acknowledged || reports.ms.empty() || reads.ms.empty()) {
        std::cerr << fmt::format("FAILED: {} wrong answers; {} reports acknowledged, {} stored\n", failures.load(),
                                 acknowledged.load(), stored);
        return 1;
    }
    std::cout << fmt::format("every acknowledged report is stored ({})\n", stored);
    return 0;
}
