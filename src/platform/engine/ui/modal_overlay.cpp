#include "platform/engine/ui/modal_overlay.h"

#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/ui_builder.h"

namespace engine {

ModalOverlay::~ModalOverlay() {
    if (IsOpen()) Close();
}

SceneObject& ModalOverlay::Open(Scene& scene, std::string name, Color backdrop, std::function<void()> onBack) {
    if (IsOpen() || hidden_) Close();
    SceneObject& root = AddCanvasRoot(scene, std::move(name));
    AddPanel(root, "Backdrop", UiLayout::Fill(), backdrop);
    root_ = &root;
    InputSystem::Of(scene).PushModal();
    back_ = BackButton::Take(std::move(onBack));
    return root;
}

void ModalOverlay::Close() {
    if (SceneObject* root = root_.get()) {
        if (!hidden_) {
            if (auto* input = root->scene().GetSystem<InputSystem>()) input->PopModal();
        }
        root->scene().Destroy(*root);
    }
    root_.reset();
    hidden_ = false;
    ReleaseBack();
}

void ModalOverlay::Hide() {
    if (!IsOpen()) return;
    if (auto* input = root_->scene().GetSystem<InputSystem>()) input->PopModal();
    root_->SetActive(false);
    hidden_ = true;
    ReleaseBack();
}

bool ModalOverlay::Reopen(Scene& scene, std::function<void()> onBack) {
    SceneObject* root = root_.get();
    if (!hidden_ || !root || root->destroyed() || &root->scene() != &scene) return false;
    hidden_ = false;
    scene.SetAsLastSibling(*root);
    root->SetActive(true);
    InputSystem::Of(scene).PushModal();
    back_ = BackButton::Take(std::move(onBack));
    return true;
}

bool ModalOverlay::IsOpen() {
    if (!hidden_ && root_.alive() && !root_->destroyed()) return true;
    if (!hidden_) root_.reset();
    ReleaseBack();
    return false;
}

void ModalOverlay::ReleaseBack() {
    if (back_ != 0) BackButton::Release(back_);
    back_ = 0;
}

}  // namespace engine
