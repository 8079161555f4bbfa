#include "platform/engine/ui/modal_overlay.h"

#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/ui_builder.h"

namespace engine {

ModalOverlay::~ModalOverlay() {
    if (IsOpen()) Close();
}

SceneObject& ModalOverlay::Open(Scene& scene, std::string name, Color backdrop, std::function<void()> onBack) {
    if (IsOpen()) Close();
    SceneObject& root = AddCanvasRoot(scene, std::move(name));
    AddPanel(root, "Backdrop", UiLayout::Fill(), backdrop);
    root_ = &root;
    InputSystem::Of(scene).PushModal();
    back_ = BackButton::Take(std::move(onBack));
    return root;
}

void ModalOverlay::Close() {
    if (SceneObject* root = root_.get()) {
        if (auto* input = root->scene().GetSystem<InputSystem>()) input->PopModal();
        root->scene().Destroy(*root);
    }
    root_.reset();
    ReleaseBack();
}

bool ModalOverlay::IsOpen() {
    if (root_.alive() && !root_->destroyed()) return true;
    root_.reset();
    ReleaseBack();
    return false;
}

void ModalOverlay::ReleaseBack() {
    if (back_ != 0) BackButton::Release(back_);
    back_ = 0;
}

}  // namespace engine
