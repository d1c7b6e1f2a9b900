#pragma once

#include <memory>

#include "src/framework/ui/ToggleBase.h"

namespace audio {
class AudioSource;
}

namespace ui {
class ComponentRegistry;
}

namespace game {

// The settings page's sound switch: bound to one audio source, it mutes the source when a
// slide ends off and unmutes it when one ends on. Every run starts on; nothing is stored.
class AudioToggle : public ToggleBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::shared_ptr<audio::AudioSource> audioSource;  // assigned by the settings page

  void StopSwitching() override;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
