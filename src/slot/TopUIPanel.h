#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

// The main screen's top status bar; its icons are the landing points of reward flights.
class TopUIPanel : public engine::Component {
 public:
  engine::Ref<ui::Image> _userImage;
  engine::Ref<ui::Image> _coinsImage;
  engine::Ref<ui::Image> _energyImage;
  engine::Ref<ui::Image> _starImage;
  engine::Ref<ui::TextLabel> _starCountText;

  ui::Image* UserImage() const { return _userImage.Get(); }
  ui::Image* CoinsImage() const { return _coinsImage.Get(); }
  ui::Image* EnergyImage() const { return _energyImage.Get(); }
  ui::Image* StarImage() const { return _starImage.Get(); }
  ui::TextLabel* StarCountText() const { return _starCountText.Get(); }
};

}  // namespace game
