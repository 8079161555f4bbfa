#include "app/run_watch.h"

#include "platform/engine/core/scene.h"
#include "run/game_manager.h"

namespace app {

bool RunWatch::Attach(engine::Scene& scene) {
    manager_ = scene.FindObjectOfType<SploofGame::GameManager>();
    blob_ = scene.FindWithTag("Player");
    live_ = false;
    gameOvers_ = 0;
    return manager_.alive();
}

RunWatch::Change RunWatch::Update() {
    const SploofGame::GameManager* manager = manager_.get();
    const bool live = manager && !manager->gamePaused;
    if (live == live_) return Change::None;
    live_ = live;
    if (live) return Change::Started;
    ++gameOvers_;
    return Change::Ended;
}

int RunWatch::score() const {
    const SploofGame::GameManager* manager = manager_.get();
    return manager ? manager->GetScore() : 0;
}

}  // namespace app
