#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/services/AppStore.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

// The store's purchase sheet, drawn by the game above every page: the product, its price in
// the player's currency, Buy and Cancel. Its answer goes to the store, which then completes,
// fails or defers the purchase. It hides itself once the store no longer waits for it (an
// unattended answer from the settings).
class PurchaseSheetPanel : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring.
  engine::Ref<ui::TextLabel> _productName;
  engine::Ref<ui::TextLabel> _priceText;
  engine::Ref<ui::Image> _productIcon;
  engine::Ref<ui::Button> _buyButton;
  engine::Ref<ui::Button> _cancelButton;

  // Shows the sheet for the product the store awaits an answer for; `iconKey` may be empty.
  void Show(const services::StoreProduct& product, const std::string& iconKey);
  bool IsShown() const;
  const std::string& ShownProduct() const { return m_productId; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Answer(bool confirmed);
  void Hide();

  std::string m_productId;
};

}  // namespace game
