#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace game {

// The one controller of the "Home" scene. So far it carries the content-download bar that
// the remote content step drives; the scene wires the two parts.
class LoginMenuController : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<ui::Slider> _downloadingSlider;           // 0.0 to 1.0
  engine::Ref<ui::TextLabel> _downloadingSizeProgress;  // "{0} / {1}"

  // The controller of the open "Home" scene, or nullptr.
  static LoginMenuController* Instance() { return s_instance.Get(); }

  void SetDownloadingUI(bool show);
  // current / max on the bar (0 when max is 0), both sizes in K/M/G bytes on the label.
  void UpdateDownloadSizeProgress(int64_t current, int64_t max);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<LoginMenuController> s_instance;
};

}  // namespace game
