// A million players on "High Score": how long the leaderboard overlay's reads take (the top 10
// and the player's rank with five neighbours each side), with and without a writer improving
// best scores meanwhile, through the server's own Store. For comparison it also times the rank
// by count(*) over the score index, the query the per-score counts replace.
//   bench_board_reads [PLAYERS] [SAMPLES]        (default 1000000, 2000)
#include <atomic>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "bench/frame_stats.h"
#include "bench_cluster.h"
#include "store.h"

namespace {
using Clock = std::chrono::steady_clock;
// Seeding, both reads, the count(*) query and the writer all use this board id, so a change here
// moves them together.
constexpr const char* kBoard = "CgkIq5v7sPwREAIQAA";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const std::string& what, const std::vector<double>& samples) {
    const bench::Spread s = bench::SpreadOf(samples);
    std::cout << fmt::format("{:<44} median {:7.3f} ms  p99 {:7.3f} ms  max {:7.3f} ms  ({} reads)\n", what, s.median,
                             s.p99, s.max, samples.size());
}
}  // namespace

// PLAYERS below 10 cannot pass, because each read of the top 10 must return ten entries; SAMPLES
// is the number of overlay reads in each of the two passes, not in total.
int main(int argc, char** argv) {
    const long players = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int samples = argc > 2 ? std::atoi(argv[2]) : 2000;
    // Declared first so that it is destroyed last: its destructor drops the database, by which
    // time the store and the other connections in main are gone.
    bench::BenchCluster cluster;
    {
        pqxx::connection c(cluster.conninfo());
        pqxx::work tx(c);
        const auto started = Clock::now();
        // The name, hash and friend code are derived from i, so no two players share them; i = 255
        // gives the friend code 000000FF. The reads and the writer later draw ids from 1 to
        // players, so they rely on a fresh database numbering these rows from 1.
        tx.exec_params("INSERT INTO players (public_id, device_secret_sha256, name, friend_code) "
                       "SELECT md5(i::text), sha256(i::text::bytea), 'Bot ' || i, upper(lpad(to_hex(i), 8, '0')) "
                       "FROM generate_series(1, $1::bigint) AS i",
                       players);
        // Scores as a game's are spread: many low, few high (0 to 400).
        tx.exec_params("INSERT INTO best_scores (board, period, period_start, player_id, score, submission_id) "
                       "SELECT $1, 'all', date '1970-01-01', id, floor(400 * random() ^ 3)::bigint, 0 FROM players",
                       kBoard);
        // The commit has to come before the next transaction, since a connection carries one at a
        // time. ANALYZE then sees the full tables, and the timed queries are planned with
        // statistics that fit them.
        tx.commit();
        pqxx::nontransaction check(c);
        check.exec("ANALYZE");
        // Nothing here writes score_counts, so this shows that the database filled it from the
        // insert. Each player has one all-time score, so the sum must equal the number of players;
        // otherwise the timings would be of a broken board.
        const auto counted = check.exec1("SELECT sum(players) FROM score_counts WHERE period = 'all'")[0].as<long>();
        if (counted != players) {
            std::cerr << "seeding failed: the counts hold " << counted << " players, not " << players << "\n";
            return 1;
        }
        std::cout << fmt::format("seeded {} players in {:.1f} s\n", players, Ms(Clock::now() - started) / 1000);
    }
    sploofserver::Store store(cluster.conninfo(), 4);
    // A fixed seed repeats the same choice of players from run to run. Both passes draw from this
    // one generator, so the second goes on with new players instead of rereading the first pass's.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> anyPlayer(1, players);

    // Times the two reads back to back for one random player per sample and returns the p99 of
    // their sum, the figure held against the budget.
    const auto measure = [&](const std::string& label) {
        std::vector<double> top, around, both, byCount;
        pqxx::connection plain(cluster.conninfo());
        for (int i = 0; i < samples; ++i) {
            const std::int64_t me = anyPlayer(random);
            const auto t0 = Clock::now();
            const auto entries = store.Top(kBoard, sploofserver::Period::All, 10);
            const auto t1 = Clock::now();
            const auto mine = store.Around(kBoard, sploofserver::Period::All, me, 5);
            const auto t2 = Clock::now();
            // Even the best or the last player has five neighbours on one side, so 1 + 5 = 6
            // entries is the least a whole answer holds; mid-board it is 11. The check also guards
            // the use of mine.player further down.
            if (entries.size() != 10 || !mine.player || mine.entries.size() < 6) {
                std::cerr << "a read came back short: the board is not what was seeded\n";
                std::exit(1);
            }
            top.push_back(Ms(t1 - t0));
            around.push_back(Ms(t2 - t1));
            both.push_back(Ms(t2 - t0));
            // Only every tenth sample pays for the count, 200 of the default 2000. It runs on its
            // own connection after t2, so it adds nothing to the overlay's times.
            if (i % 10 == 0) {
                pqxx::work tx(plain);
                const auto t3 = Clock::now();
                tx.exec_params("SELECT count(*) FROM best_scores WHERE board = $1 AND period = 'all' AND "
                               "period_start = date '1970-01-01' AND score > $2",
                               kBoard, mine.player->score);
                byCount.push_back(Ms(Clock::now() - t3));
            }
        }
        Report(label + "top 10", top);
        Report(label + "rank and 5 around", around);
        Report(label + "top 10 + around (the overlay)", both);
        Report(label + "rank by count(*) (not used)", byCount);
        return bench::SpreadOf(both).p99;
    };

    const double quiet = measure("");
    std::atomic<bool> writing{true};
    std::atomic<long> writes{0};
    // The writer has its own connection and generator because neither may be shared with the
    // reading thread. Each update raises a score by 1 to 6, so it is an improvement every time,
    // and commits alone.
    std::thread writer([&] {
        pqxx::connection c(cluster.conninfo());
        std::mt19937_64 r(11);
        while (writing) {
            pqxx::work tx(c);
            tx.exec_params("UPDATE best_scores SET score = score + 1 + $3 WHERE board = $1 AND period = 'all' AND "
                           "period_start = date '1970-01-01' AND player_id = $2",
                           kBoard, std::uniform_int_distribution<std::int64_t>(1, players)(r),
                           std::uniform_int_distribution<int>(0, 5)(r));
            tx.commit();
            ++writes;
        }
    });
    const auto started = Clock::now();
    const double busy = measure("under writes: ");
    // The flag is read between updates, so the one in progress still commits. Joining before
    // writes is read makes the total final.
    writing = false;
    writer.join();
    std::cout << fmt::format("writes meanwhile: {:.0f} best-score updates a second\n",
                             static_cast<double>(writes) / (Ms(Clock::now() - started) / 1000));
    std::cout << fmt::format("budget 10 ms: {} (p99 {:.2f} ms quiet, {:.2f} ms under writes)\n",
                             quiet < 10 && busy < 10 ? "met" : "MISSED", quiet, busy);
    // Both passes must stay under 10 ms: 4 ms quiet and 10 ms under writes gives status 1.
    return quiet < 10 && busy < 10 ? 0 : 1;
}
