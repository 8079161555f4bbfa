#include "platform/gameservices/local/local_game_services_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/gameservices/local/service_screens.h"

namespace gameservices {
namespace {

using engine::Debug;

const engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
// Score loads waiting for their answer at once, before the list grows.
constexpr std::size_t kScoreAnswersRoom = 4;

std::string SystemDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

LocalGameServicesClient::LocalGameServicesClient(const std::filesystem::path& dataDir, DateSource today)
    : folder_(dataDir / "services"),
      today_(today ? std::move(today) : DateSource(SystemDate)),
      settings_(LocalSettings::Load(folder_)),
      leaderboards_(folder_),
      achievements_(folder_),
      savedGames_(folder_, settings_.device, queue_, [this] { return signedIn_; }) {
    toastsWaiting_.reserve(GameServicesSettings::Achievements().size());
    scoreAnswers_.reserve(kScoreAnswersRoom);
}

LocalGameServicesClient::~LocalGameServicesClient() = default;

void LocalGameServicesClient::Flush() {
    leaderboards_.Flush();
    achievements_.Flush();
}

void LocalGameServicesClient::Initialize() {
    if (signedIn_ || signingIn_) return;
    signingIn_ = true;
    const std::uint64_t session = ++session_;
    queue_.Post(
        [this, session] {
            if (session == session_ && signingIn_) FinishSignIn();
        },
        settings_.signInDelaySeconds);
}

void LocalGameServicesClient::FinishSignIn() {
    signingIn_ = false;
    if (settings_.refuseSignIn) {
        Debug::Log("Local game services: sign-in refused");
        return;
    }
    signedIn_ = true;
    Debug::Log("Local game services: signed in as {} ({})", settings_.player.name, settings_.player.id);
    signInHandlers_.Raise();
}

SubscriptionToken LocalGameServicesClient::SubscribeSignInSucceeded(SignInSucceededHandler handler) {
    return signInHandlers_.Subscribe(std::move(handler));
}

void LocalGameServicesClient::UnsubscribeSignInSucceeded(SubscriptionToken token) { signInHandlers_.Unsubscribe(token); }

void LocalGameServicesClient::SignOut() {
    if (!signedIn_ && !signingIn_) return;
    signedIn_ = false;
    signingIn_ = false;
    ++session_;
    wanted_ = Screen::None;
    savedGames_.CloseAll();
    if (screen_.IsOpen()) screen_.Close();
    Debug::Log("Local game services: signed out");
}

bool LocalGameServicesClient::SignedInFor(const char* request) const {
    if (signedIn_) return true;
    Debug::Log("Local game services: {} needs a signed-in player", request);
    return false;
}

const ServiceId* LocalGameServicesClient::FindAchievement(std::string_view name, const char* request) const {
    const ServiceId* achievement = GameServicesSettings::Find(ServiceKind::Achievement, name);
    if (!achievement) Debug::Log("Local game services: {}: no achievement is named \"{}\"", request, name);
    return achievement;
}

void LocalGameServicesClient::LoadLocalUserScore(std::string_view leaderboardName, ScoreLoadedCallback onLoad) {
    std::optional<LeaderboardScore> score;
    const ServiceId* board = GameServicesSettings::Find(ServiceKind::Leaderboard, leaderboardName);
    if (!board) {
        Debug::Log("Local game services: score load: no leaderboard is named \"{}\"", leaderboardName);
    } else if (SignedInFor("a score load")) {
        if (const auto entry = leaderboards_.Find(board->id, settings_.player.id)) {
            score = LeaderboardScore{entry->score};
        }
    }
    // The answer waits in a list of its own, so that the queue's entry fits a handler's own
    // storage; the entries run in the order posted, so each answers the oldest load.
    scoreAnswers_.push_back({std::string(leaderboardName), score, std::move(onLoad)});
    queue_.Post([this] { AnswerScoreLoad(); });
}

void LocalGameServicesClient::AnswerScoreLoad() {
    ScoreAnswer answer = std::move(scoreAnswers_.front());
    scoreAnswers_.erase(scoreAnswers_.begin());
    if (answer.onLoad) answer.onLoad(answer.leaderboardName, answer.score);
}

void LocalGameServicesClient::ReportScore(std::int64_t score, std::string_view leaderboardName) {
    const ServiceId* board = GameServicesSettings::Find(ServiceKind::Leaderboard, leaderboardName);
    if (!board) {
        Debug::Log("Local game services: score report: no leaderboard is named \"{}\"", leaderboardName);
        return;
    }
    if (!SignedInFor("a score report")) return;
    leaderboards_.Report(board->id, {settings_.player.id, settings_.player.name, score, today_()});
}

void LocalGameServicesClient::ShowLeaderboardUI() {
    if (SignedInFor("the leaderboard screen")) wanted_ = Screen::Leaderboard;
}

void LocalGameServicesClient::UnlockAchievement(std::string_view achievementName) {
    const ServiceId* achievement = FindAchievement(achievementName, "unlock");
    if (!achievement || !SignedInFor("an unlock")) return;
    if (achievements_.Unlock(*achievement, today_())) toastsWaiting_.push_back(achievement);
}

void LocalGameServicesClient::RevealAchievement(std::string_view achievementName) {
    const ServiceId* achievement = FindAchievement(achievementName, "reveal");
    if (achievement && SignedInFor("a reveal")) achievements_.Reveal(*achievement);
}

void LocalGameServicesClient::ReportAchievementProgress(std::string_view achievementName, double percent) {
    const ServiceId* achievement = FindAchievement(achievementName, "progress");
    if (!achievement || !SignedInFor("a progress report")) return;
    if (!std::isfinite(percent)) {
        Debug::Log("Local game services: progress: refused {} % for \"{}\"", percent, achievementName);
        return;
    }
    if (achievements_.SetProgress(*achievement, std::min(percent, 100.0), today_())) {
        toastsWaiting_.push_back(achievement);
    }
}

void LocalGameServicesClient::ShowAchievementsUI() {
    if (SignedInFor("the achievements screen")) wanted_ = Screen::Achievements;
}

void LocalGameServicesClient::LoadFriends(ProfilesLoadedCallback onLoad) {
    std::optional<std::vector<PlayerProfile>> friends;
    if (SignedInFor("a friends load")) friends = settings_.friends;
    queue_.Post([friends = std::move(friends), onLoad = std::move(onLoad)] {
        if (onLoad) onLoad(friends);
    });
}

void LocalGameServicesClient::LoadUsers(std::vector<std::string> ids, ProfilesLoadedCallback onLoad) {
    std::optional<std::vector<PlayerProfile>> found;
    if (SignedInFor("a profiles load")) {
        found.emplace();
        std::vector<PlayerProfile> known = settings_.players;
        known.push_back(settings_.player);
        if (settings_.friends) known.insert(known.end(), settings_.friends->begin(), settings_.friends->end());
        for (const std::string& id : ids) {
            const auto profile = std::find_if(known.begin(), known.end(), [&](const PlayerProfile& p) { return p.id == id; });
            if (profile != known.end()) found->push_back(*profile);
        }
    }
    queue_.Post([found = std::move(found), onLoad = std::move(onLoad)] {
        if (onLoad) onLoad(found);
    });
}

void LocalGameServicesClient::BeginFrame(engine::Scene& scene, double seconds) {
    if (leaderboards_.Waiting() || achievements_.Waiting()) {  // the clock is read only then
        const auto now = std::chrono::steady_clock::now();
        leaderboards_.Poll(now);
        achievements_.Poll(now);
    }
    queue_.RunFrame(scene.clock().frameCount(), seconds);
    screen_.IsOpen();  // gives the back action back when the screen's scene went away
    if (wanted_ != Screen::None) {
        OpenScreen(scene, std::exchange(wanted_, Screen::None));
        RaiseToast(scene);
    }
    ShowToasts(scene, seconds);
}

void LocalGameServicesClient::OpenScreen(engine::Scene& scene, Screen screen) {
    const auto close = [this] { screen_.Close(); };
    if (screen == Screen::Leaderboard) {
        const ServiceId& board = GameServicesSettings::Leaderboards().front();
        engine::SceneObject& root = screen_.Open(scene, kLeaderboardScreen, kBackdrop, close);
        BuildLeaderboardScreen(root, board, leaderboards_.Ranked(board.id),
                               settings_.player.id, close);
        return;
    }
    std::vector<AchievementLine> lines;
    for (const ServiceId& achievement : GameServicesSettings::Achievements()) {
        lines.push_back({&achievement, achievements_.Get(achievement)});
    }
    engine::SceneObject& root = screen_.Open(scene, kAchievementsScreen, kBackdrop, close);
    BuildAchievementsScreen(root, lines, close);
}

void LocalGameServicesClient::ShowToasts(engine::Scene& scene, double seconds) {
    engine::SceneObject* toast = toast_.get();
    if (toast && &toast->scene() != &scene) {  // a scene that is not the one running now
        toast->scene().Destroy(*toast);
        toast = nullptr;
    }
    if (!toast) {
        std::size_t longestName = 0;
        std::vector<std::string> names;  // readied by the renderer before the first shows
        for (const ServiceId& achievement : GameServicesSettings::Achievements()) {
            longestName = std::max(longestName, achievement.name.size());
            names.emplace_back(achievement.name);
        }
        const Toast built = BuildToast(scene, longestName);
        built.name.SetTextsToCome(std::move(names));
        toast = &built.root;
        toast_ = toast;
        toastName_ = &built.name;
        toastShown_ = false;
    }
    if (toastShown_) {
        toastAge_ += seconds;
        if (toastAge_ < kToastSeconds) return;
        toast->SetActive(false);
        toastShown_ = false;
    }
    if (toastsWaiting_.empty()) return;
    if (engine::TextLabel* name = toastName_.get()) name->SetText(toastsWaiting_.front()->name);
    toastsWaiting_.erase(toastsWaiting_.begin());
    scene.SetAsLastSibling(*toast);  // over any screen opened since the toast was built
    toast->SetActive(true);
    toastShown_ = true;
    toastAge_ = 0.0;
}

void LocalGameServicesClient::RaiseToast(engine::Scene& scene) {
    engine::SceneObject* shown = toast();
    if (shown && &shown->scene() == &scene) scene.SetAsLastSibling(*shown);
}

}  // namespace gameservices
