// A diagnostic component that writes each of its hooks to the debug log ("<label>: Update
// frame 3"), and optionally keeps a frame task that logs where in the frame it resumes: it shows
// the engine's frame order at work.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"

namespace engine {

class HookLogger : public Component {
public:
    static void Reflect(FieldList<HookLogger>& fields);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Write(const char* hook) const;
    Task WaitEveryFrame();
    Task WaitEndOfFrame();

    std::string label = "HookLogger";
    bool frameTask = false;
    bool endOfFrameTask = false;
    int lastFrame = 3;  // hooks are logged for this many frames, then it falls silent
};

}  // namespace engine
