#pragma once

#include <any>
#include <array>
#include <functional>
#include <memory>

#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
}  // namespace ui

namespace game {

class GameToggle;

// The rating prompt (UIPageType::RateGivingPopup) after the first city: one to five stars,
// five open the store page, fewer the feedback form of the device's language; the OK
// button declines. Every answer is reported once and then runs the opener's continuation.
class RateGivingPopup : public UIPageAnimator {
 public:
  enum class StarLook { Highlighted, Selected, Disabled };

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  RateGivingPopup();

  std::array<engine::Ref<GameToggle>, 5> m_rateToggles;  // index 0: one star
  engine::Ref<ui::Button> m_okBtn;
  // The star's three pictures; without them the colour alone shows the state.
  std::shared_ptr<const render::Sprite> m_highlightedSprite;
  std::shared_ptr<const render::Sprite> m_selectedSprite;
  std::shared_ptr<const render::Sprite> m_disabledSprite;

  void OnStarHover(bool on, int index);
  void OnStarChosen(int index);
  void OnDeclined();

  int CurrentClickedIndex() const { return m_currentClickedIndex; }
  StarLook LookOf(int index) const { return m_looks[static_cast<size_t>(index)]; }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  // An answer is asked for: a tap beside the box is no answer.
  bool CanCloseFromBackground() override { return false; }

 private:
  void SetLook(int index, StarLook look);
  void Report(bool withStar);
  void Finish();

  int m_currentClickedIndex = -1;
  std::array<StarLook, 5> m_looks{StarLook::Disabled, StarLook::Disabled, StarLook::Disabled,
                                  StarLook::Disabled, StarLook::Disabled};
  std::function<void()> _onClose;
};

}  // namespace game
