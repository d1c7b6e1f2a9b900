#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class TextLabel;
}  // namespace ui

namespace game {

class IAPOptionPopupData;
class IAPProduct;

// The buy-to-continue dialog: one pack of the player's city offered with a yes/no choice. The
// pack's buy button is the yes: a tap raises the buy event and starts the purchase; the
// dialog closes as soon as the store has answered, and the rest follows on the page below.
class IAPOptionsPopup : public UIPageAnimator {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  IAPOptionsPopup();

  // Template wiring.
  engine::Ref<ui::TextLabel> _titleText;
  engine::Ref<ui::TextLabel> _explanationText;
  engine::Ref<ui::TextLabel> _noBtnDescription;
  engine::Ref<IAPProduct> m_product;
  engine::Ref<ui::Button> _noButton;

  void OnBuyButtonPressed();
  void OnNoButtonPressed();

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  bool CanCloseFromBackground() override { return _enableBackgroundClick; }

 private:
  void SetupProduct(int32_t productIndex);
  void ListenToBuyButton();
  static void Raise(const std::vector<std::function<void()>>& event);

  std::vector<std::function<void()>> _buyButtonEvent;
  std::vector<std::function<void()>> _noButtonEvent;
  bool _enableBackgroundClick = false;
  bool m_buyRaised = false;
  engine::Event<>::Id m_buyListener = 0;
};

}  // namespace game
