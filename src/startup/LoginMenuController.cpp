#include "src/startup/LoginMenuController.h"

#include "src/framework/Extension.h"
#include "src/framework/GameUtility.h"

namespace game {

engine::Ref<LoginMenuController> LoginMenuController::s_instance;

void LoginMenuController::Awake() {
  s_instance = this;
}

void LoginMenuController::OnDestroy() {
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

void LoginMenuController::SetDownloadingUI(bool show) {
  GameUtility::SetObjectActive(_downloadingSlider, show);
}

void LoginMenuController::UpdateDownloadSizeProgress(int64_t current, int64_t max) {
  const float value =
      max == 0 ? 0.0f : static_cast<float>(static_cast<double>(current) / static_cast<double>(max));
  if (auto* slider = _downloadingSlider.Get())
    slider->SetValue(value);
  if (auto* label = _downloadingSizeProgress.Get()) {
    label->SetText(Extension::Format("{0} / {1}",
                                     {Extension::ToKMGBytes(current), Extension::ToKMGBytes(max)}));
  }
}

}  // namespace game
