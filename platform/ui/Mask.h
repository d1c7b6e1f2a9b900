#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiChanges.h"

namespace ui {

// Clips its subtree to its own rectangle (the screen bounds of it, when rotated), for
// drawing and for raycasts. The node's own graphic is drawn unless hidden here.
class Mask : public engine::Component {
 public:
  bool GetShowMaskGraphic() const { return m_showMaskGraphic; }
  void SetShowMaskGraphic(bool show) {
    if (AssignIfChanged(m_showMaskGraphic, show) && gameObject() != nullptr)
      UiChanges::Appearance(GetGameObject());
  }

 private:
  bool m_showMaskGraphic = true;
};

}  // namespace ui
