#include "course/platform.h"

#include "platform/engine/physics/collision2d.h"
#include "platform/engine/core/debug_log.h"
#include "run/game_manager.h"

namespace SploofGame {

ENGINE_REGISTER_COMPONENT(SploofGame::Platform, "Platform")

void Platform::Reflect(engine::FieldList<Platform>& fields) {
    fields.Field("start", &Platform::start)
        .Field("reached", &Platform::reached)
        .Field("line", &Platform::line)
        .Field("doNotDestory", &Platform::doNotDestory)
        .Field("hasReached", &Platform::hasReached);
}

void Platform::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.tag() != "Player" || hasReached) return;
    hasReached = true;
    GameManager::Instance().IncrementScore();
    if (engine::LineDrawer* drawn = line.get()) {
        drawn->SetColorGradient(reached);
    } else {
        engine::Debug::Log("Platform: no line; reached colours not shown");
    }
}

}  // namespace SploofGame
