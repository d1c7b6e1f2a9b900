#pragma once

#include "platform/engine/Ref.h"
#include "src/tutorial/TutorialStepBase.h"

namespace ui {
class Image;
}

namespace game {

class TabButton;

// Marks a main tab button. Its highlight shows the image the template names, since the
// tab's own object carries no picture of its icon.
class TutorialStepTabButton : public TutorialStepBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_imageReference;

  void Init() override;
  Action GetAction() override;
  ui::Image* GetImageComponent() override { return m_imageReference.Get(); }

 private:
  engine::Ref<TabButton> m_tabButton;
};

}  // namespace game
