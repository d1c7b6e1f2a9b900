#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMath.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// Lets the player drag its own rectangle sideways inside a range rectangle. The target is
// scaled by the screen's shape at start, so the bounds widen by what the scale adds.
class DragHandler : public engine::Component,
                    public ui::IBeginDragHandler,
                    public ui::IDragHandler {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::RectTransform> _dragRangeRect;
  bool _canDrag = true;
  float ratio = 1.0f;

  void OnBeginDrag(ui::PointerEventData& eventData) override;
  void OnDrag(ui::PointerEventData& eventData) override;

  // (screen height x 360) / (screen width x 640) in single precision: 1 on a 9:16 screen.
  static float ScreenRatio(int screenWidth, int screenHeight);

 protected:
  void Start() override;
  // Runs when the object starts: takes the target and scales it by the screen's shape.
  virtual void OnStarted();

  engine::Ref<ui::RectTransform> _dragTarget;
  ui::Vector2 _offset;

 private:
  void ClampToRange(ui::RectTransform& target) const;
};

}  // namespace game
