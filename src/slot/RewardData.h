#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "src/slot/ItemObjectIndex.h"

namespace game {

// One reward-flight request; made with every field empty.
class RewardData {
 public:
  engine::Ref<ui::RectTransform> StartTransform;  // empty: the animator's own position
  engine::Ref<ui::RectTransform> EndTransform;
  std::shared_ptr<const render::Sprite> Icon;
  ItemObjectIndex ObjectIndex = ItemObjectIndex::None;
  std::function<void()> ActionOnReachedDestination;  // once, at the first arrival
};

}  // namespace game
