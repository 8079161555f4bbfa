// The verification workers of one server process: each takes the oldest waiting report from
// verification_jobs with FOR UPDATE SKIP LOCKED (any process's workers share the queue), runs
// the game's own `sploof --replay FILE --verify` on its replay in a capped child process, and
// in the same transaction records the verdict, the run counter the replay used and, when it
// reproduced the claimed score, the player's best scores. A worker that dies mid-job leaves the
// job locked only until its connection drops; another then takes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capped_process.h"
#include "database.h"
#include "metrics.h"

namespace sploofserver {

struct VerifierSettings {
    std::string game;                        // the sploof program that verifies
    std::vector<std::string> extraArguments; // after "--replay FILE --verify"
    std::string workDirectory = "/tmp";      // where each replay gets a folder of its own
    int workers = 2;
    ProcessCaps caps;
    std::chrono::milliseconds idlePoll{50};
    /// The courses (as --verify names them) whose runs each board takes; a board not named
    /// takes any course.
    std::map<std::string, std::vector<std::string>> boardCourses = {{"CgkIq5v7sPwREAIQAA", {"scenes/game.json"}}};
};

/// What the game said of a replay, or why it could not say.
struct Verdict {
    bool accepted = false;
    bool retryLater = false;  // the verifier itself failed: the job stays queued
    std::string reason;       // when refused
    std::string message;
    std::optional<std::int64_t> verifiedScore;
    std::optional<std::int64_t> runCounter;
    std::int64_t runIndex = 0;  // the run's place in its visit: game overs before it
};

/// What a report claims: its score, its player, the visit counter the game seeded the run
/// with (from the report, absent when the run was not played signed in), and the courses that
/// report to its board (empty: any).
struct Claim {
    std::int64_t score = 0;
    std::string playerPublicId;
    std::optional<std::int64_t> runCounter;
    std::vector<std::string> courses;
};

/// The verdict on a replay from the game's answer to --verify.
Verdict JudgeVerification(const ProcessResult& run, const Claim& claim);

class Verifier {
public:
    Verifier(Database& database, Metrics& metrics, VerifierSettings settings);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    /// Takes and settles one job on `connection`; false when none was waiting.
    bool SettleOne(pqxx::connection& connection);

private:
    void Work();
    Verdict Verify(const std::string& replay, const Claim& claim);

    Database& database_;
    Metrics& metrics_;
    VerifierSettings settings_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> warnedNoNamespace_{false};
    std::vector<std::thread> threads_;
};

}  // namespace sploofserver
