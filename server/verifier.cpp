#include "verifier.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "log.h"
#include "run_seed.h"

namespace sploofserver {
namespace {
using nlohmann::json;

constexpr const char* kClaim =
    "SELECT j.submission_id, s.player_id, p.public_id, s.board, s.claimed_score, s.replay, s.run_counter "
    "FROM verification_jobs j JOIN submissions s ON s.id = j.submission_id JOIN players p ON p.id = s.player_id "
    "ORDER BY j.queued_at LIMIT 1 FOR UPDATE OF j SKIP LOCKED";
constexpr const char* kUseCounter =
    "INSERT INTO used_run_counters (player_id, run_counter, run_index, submission_id) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT DO NOTHING RETURNING 1";
// The best score of each period the report was made in, kept only when it beats the one there.
constexpr const char* kKeepBest =
    "INSERT INTO best_scores AS b (board, period, period_start, player_id, score, submission_id, achieved_at) "
    "SELECT s.board, p, period_start_of(p, s.created_at), s.player_id, s.claimed_score, s.id, s.created_at "
    "FROM submissions s, unnest(ARRAY['all', 'week', 'day']) AS p WHERE s.id = $1 "
    "ON CONFLICT (board, period, period_start, player_id) DO UPDATE SET score = excluded.score, "
    "submission_id = excluded.submission_id, achieved_at = excluded.achieved_at WHERE excluded.score > b.score";
constexpr const char* kSettle =
    "UPDATE submissions SET status = $2, reason = NULLIF($3, ''), message = NULLIF($4, ''), verified_score = $5, "
    "run_counter = $6, finished_at = now() WHERE id = $1";
constexpr const char* kDone = "DELETE FROM verification_jobs WHERE submission_id = $1";

constexpr const char* kUpdateTheGame =
    "This score was played on another version of the game: update the game to report scores.";

Verdict Refused(std::string reason, std::string message) {
    Verdict v;
    v.reason = std::move(reason);
    v.message = std::move(message);
    return v;
}

std::optional<json> LastJsonLine(const std::string& output) {
    std::size_t end = output.size();
    while (end > 0) {
        const std::size_t start = output.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = output.substr(from, end - from);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            json j = json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.is_object()) return std::nullopt;
            return j;
        }
        if (start == std::string::npos) break;
        end = start;
    }
    return std::nullopt;
}

std::optional<std::int64_t> IntegerOf(const json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX) return std::nullopt;
    return it->get<std::int64_t>();
}
}  // namespace

Verdict JudgeVerification(const ProcessResult& run, const Claim& claim) {
    // The game could not be started at all (fork or exec failed, 125 and 127 from the child
    // before exec): the server's fault, not the replay's.
    if (!run.started || ((run.exitCode == 125 || run.exitCode == 127) && run.output.empty())) {
        Verdict v;
        v.retryLater = true;
        v.reason = "verifier_unavailable";
        return v;
    }
    if (run.timedOut || run.signal != 0)
        return Refused("replay_unverifiable", "the replay could not be played back within the server's limits");
    const auto answer = LastJsonLine(run.output);
    // The game refuses a replay of another version with one line on stderr and no answer.
    const bool otherVersion = run.errors.find("recorded by sploof") != std::string::npos;
    if (answer) {
        const auto error = answer->find("error");
        if (error != answer->end() && error->is_string() && error->get<std::string>().find("version") != std::string::npos)
            return Refused("game_version", kUpdateTheGame);
    }
    if (!answer && otherVersion) return Refused("game_version", kUpdateTheGame);
    if (!answer || (run.exitCode != 0 && run.exitCode != 1) || answer->contains("error"))
        return Refused("bad_replay", "the replay file could not be read");
    const json& a = *answer;
    Verdict v;
    v.verifiedScore = IntegerOf(a, "score");
    v.runCounter = IntegerOf(a, "runCounter");
    if (!v.runCounter) v.runCounter = claim.runCounter;
    if (const auto index = IntegerOf(a, "runIndex")) {
        v.runIndex = *index;
    } else if (const auto gameOvers = IntegerOf(a, "gameOvers")) {
        v.runIndex = std::max<std::int64_t>(0, *gameOvers - 1);
    }
    const auto reproduced = a.find("reproduced");
    if (reproduced == a.end() || !reproduced->is_boolean() || !reproduced->get<bool>() || !v.verifiedScore) {
        v.reason = "not_reproduced";
        v.message = "the replay does not play back as it was recorded";
        return v;
    }
    if (*v.verifiedScore != claim.score) {
        v.reason = "score_mismatch";
        v.message = fmt::format("the replay reaches {}, not the score reported", *v.verifiedScore);
        return v;
    }
    const auto course = a.find("course");
    if (!claim.courses.empty() &&
        (course == a.end() || !course->is_string() ||
         std::find(claim.courses.begin(), claim.courses.end(), course->get<std::string>()) == claim.courses.end())) {
        v.reason = "wrong_course";
        v.message = "this course does not report to this leaderboard";
        return v;
    }
    const auto seed = IntegerOf(a, "seed");
    if (!v.runCounter || *v.runCounter < 0 || !seed ||
        *seed != DeriveRunSeed(claim.playerPublicId, static_cast<std::uint64_t>(*v.runCounter))) {
        v.reason = "not_your_replay";
        v.message = "this run was not played by the player who reported it, signed in";
        return v;
    }
    v.accepted = true;
    return v;
}

Verifier::Verifier(Database& database, Metrics& metrics, VerifierSettings settings)
    : database_(database), metrics_(metrics), settings_(std::move(settings)) {
    for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this] { Work(); });
}

Verifier::~Verifier() {
    stopping_ = true;
    for (auto& t : threads_) t.join();
}

void Verifier::Work() {
    std::unique_ptr<pqxx::connection> connection;
    while (!stopping_) {
        bool settled = false;
        try {
            if (!connection) connection = database_.Connect();
            settled = SettleOne(*connection);
        } catch (const pqxx::broken_connection&) {
            connection.reset();
        } catch (const std::exception& e) {
            LogLine(fmt::format("verification worker: {}", e.what()));
            connection.reset();
        }
        if (!settled) std::this_thread::sleep_for(settings_.idlePoll);
    }
}

Verdict Verifier::Verify(const std::string& replay, const Claim& claim) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::path(settings_.workDirectory) / "sploof-verify-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return JudgeVerification(ProcessResult{}, claim);
    const fs::path folder = pattern;
    const fs::path file = folder / "run.replay";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
    }
    std::vector<std::string> argv = {settings_.game, "--replay", file.string(), "--verify"};
    argv.insert(argv.end(), settings_.extraArguments.begin(), settings_.extraArguments.end());
    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin", "HOME=" + folder.string(), "XDG_DATA_HOME=" + (folder / "data").string(),
        "TMPDIR=" + folder.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const ProcessResult run = RunCapped(argv, environment, folder.string(), settings_.caps);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (run.started && !run.isolated && !warnedNoNamespace_.exchange(true))
        LogLine("verification: this kernel gives the verifier no network namespace; it runs with the caps only");
    return JudgeVerification(run, claim);
}

bool Verifier::SettleOne(pqxx::connection& connection) {
    pqxx::work tx(connection);
    const pqxx::result claimed = tx.exec(kClaim);
    if (claimed.empty()) return false;
    const auto& job = claimed[0];
    const auto submission = job[0].as<std::int64_t>();
    const auto playerId = job[1].as<std::int64_t>();
    const auto publicId = job[2].as<std::string>();
    const auto board = job[3].as<std::string>();
    const auto claimedScore = job[4].as<std::int64_t>();
    const std::string replay = pqxx::binarystring(job[5]).str();
    Claim claim;
    claim.score = claimedScore;
    claim.playerPublicId = publicId;
    if (!job[6].is_null()) claim.runCounter = job[6].as<std::int64_t>();
    if (const auto courses = settings_.boardCourses.find(board); courses != settings_.boardCourses.end())
        claim.courses = courses->second;

    const auto started = std::chrono::steady_clock::now();
    Verdict verdict = Verify(replay, claim);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (verdict.retryLater) {
        // The job stays queued; the worker waits before it tries again.
        tx.abort();
        LogLine(fmt::format("verification: {} could not be started; submission {} stays queued", settings_.game,
                            submission));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return false;
    }
    if (verdict.accepted &&
        tx.exec_params(kUseCounter, playerId, *verdict.runCounter, verdict.runIndex, submission).empty()) {
        verdict.accepted = false;
        verdict.reason = "replay_reused";
        verdict.message = "this run was reported before";
    }
    if (verdict.accepted) tx.exec_params(kKeepBest, submission);
    const std::optional<std::int64_t>& counter = verdict.runCounter;
    const auto& score = verdict.verifiedScore;
    if (score && counter)
        tx.exec_params(kSettle, submission, verdict.accepted ? "accepted" : "refused", verdict.reason, verdict.message, *score, *counter);
    else if (score)
        tx.exec_params(kSettle, submission, "refused", verdict.reason, verdict.message, *score, nullptr);
    else
        tx.exec_params(kSettle, submission, "refused", verdict.reason, verdict.message, nullptr, nullptr);
    tx.exec_params(kDone, submission);
    tx.commit();
    metrics_.CountVerification(verdict.accepted ? "accepted" : verdict.reason, seconds);
    if (!verdict.accepted)
        LogLine(fmt::format("verification refused submission={} player={} board={} claimed={} reason={}", submission,
                            publicId, board, claimedScore, verdict.reason));
    return true;
}

}  // namespace sploofserver
