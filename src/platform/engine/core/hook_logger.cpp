#include "platform/engine/core/hook_logger.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HookLogger, "HookLogger")

void HookLogger::Reflect(FieldList<HookLogger>& fields) {
    fields.Field("label", &HookLogger::label)
        .Field("frameTask", &HookLogger::frameTask)
        .Field("endOfFrameTask", &HookLogger::endOfFrameTask)
        .Field("lastFrame", &HookLogger::lastFrame);
}

void HookLogger::Write(const char* hook) const {
    if (Time::FrameCount() <= lastFrame) Debug::Log("{}: {} frame {}", label, hook, Time::FrameCount());
}

void HookLogger::Awake() { Write("Awake"); }
void HookLogger::OnEnable() { Write("OnEnable"); }
void HookLogger::Update() { Write("Update"); }
void HookLogger::LateUpdate() { Write("LateUpdate"); }
void HookLogger::OnDisable() { Write("OnDisable"); }
void HookLogger::OnDestroy() { Write("OnDestroy"); }

void HookLogger::Start() {
    Write("Start");
    if (frameTask) StartCoroutine(WaitEveryFrame());
    if (endOfFrameTask) StartCoroutine(WaitEndOfFrame());
}

Task HookLogger::WaitEveryFrame() {
    for (;;) {
        co_await NextFrame{};
        Write("task after next frame");
    }
}

Task HookLogger::WaitEndOfFrame() {
    for (;;) {
        co_await WaitForEndOfFrame{};
        Write("task at end of frame");
    }
}

}  // namespace engine
