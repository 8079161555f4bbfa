// The built-in player for `--autoplay`: on the title screen it taps to begin, presses Play and
// picks Classic; in a course it presses Play when the popup has come to rest and flings the blob
// at the next platform whenever it has settled, through the same touch input a player uses. It
// knows the shipped scenes' layout: the title's "Canvas/Main/Tap", "Canvas/Main/Play" and
// "Canvas/Campaign/Levels/Classic", the course's Play button at "Canvas/PopUp/Play", the blob
// tagged "Player" and the platforms of the scene's PlatformSpawner; and it closes an advert of
// the local ads client ("Advert/Close") once its close button shows, as a player would. Each
// frame's touches are queued at the end of the frame before, so the input system turns them
// into touches at the next frame's input stage.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_system.h"


class Fling;

namespace engine {
class Rigidbody2D;
}

namespace app {

class AutoplayBot : public engine::SceneSystem {
public:
    /// The bot's aim errors come from a random stream of its own, seeded from `seed` (salted
    /// apart from the game's and the presentation's), so the course is the same with and
    /// without the bot.
    explicit AutoplayBot(std::uint32_t seed = 1) : random_(seed ^ 0x85ebca6bu) { steps_.reserve(4); }
    void EndFrame(engine::Scene& scene) override;

private:
    struct Step {
        enum class Kind { Down, Move, Up } kind;
        engine::Vector2 position;
    };

    void CloseAdvertWhenClosable(engine::Scene& scene);
    /// On the title screen: taps to begin, presses Play, then picks Classic.
    void PlayFromTheTitle(engine::Scene& scene);
    /// Presses the button at `path` once it has stood still on the screen for a few frames.
    void PressWhenStill(engine::Scene& scene, std::string_view path);
    void FlingWhenSettled(engine::Scene& scene);
    std::optional<engine::Vector3> NextTarget(engine::Scene& scene, const engine::Vector3& blob) const;
    /// The swipe, in game-view pixels, whose release gives the blob `velocity`.
    static engine::Vector2 SwipeFor(const Fling& fling, const engine::Rigidbody2D& body, float step,
                                    engine::Vector2 velocity);

    engine::RandomStream random_;
    // The touches queued, one a frame from nextStep_ on; new ones come only once all are sent,
    // and the list is then cleared, keeping its storage.
    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    int cooldown_ = 0;
    int settledFrames_ = 0;
    int popupStillFrames_ = 0;
    engine::Vector2 lastPopupCentre_{0.0f};
};

}  // namespace app
