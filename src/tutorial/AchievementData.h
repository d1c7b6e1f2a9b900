#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class Slider;
class TextLabel;
}  // namespace ui

namespace game {

struct AchievementUIData;

// One row of the achievement page: the achievement's pictures, its progress toward the
// target, its reward, and by state a claim button or the claimed mark.
class AchievementData : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  int32_t ID = 0;
  engine::Ref<ui::Slider> Slider;
  engine::Ref<ui::TextLabel> SliderText;
  engine::Ref<ui::TextLabel> CompleteText;
  engine::Ref<ui::TextLabel> RewardCountText;
  engine::Ref<ui::TextLabel> NameText;
  engine::Ref<ui::Image> TitleImage;
  engine::Ref<ui::Image> ItemImage;
  engine::Ref<ui::Image> RewardImage;
  engine::Ref<ui::Button> CollectBtn;
  bool IsCompleted = false;
  bool IsTakeout = false;

  // Shows entry `index` of `data`; a claim press calls `onCollect` with this row's ID.
  // An index past the data's lists leaves the row as it is.
  void Fill(const AchievementUIData& data, size_t index, std::function<void(int32_t)> onCollect);

 private:
  void LoadSprite(engine::Ref<ui::Image> image, const std::string& address);
};

}  // namespace game
