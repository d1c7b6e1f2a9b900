#pragma once

#include <cstdint>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class IAPProduct;
class IAP_product;

// The starter offer as a dialog (from the map's offer button and the open-game pop-ups). Its
// open data is the offer's product row.
class ShopPackagePopup : public UIPageAnimator {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
  // The tab the dialog refreshes after a purchase: the map, with its offer button.
  static constexpr int32_t kMapTab = 2;

  ShopPackagePopup();

  // Template wiring.
  engine::Ref<ui::Button> m_closeBtn;
  engine::Ref<IAPProduct> m_product;
  engine::Ref<ui::Image> m_productImage;
  engine::Ref<engine::GameObject> m_timerArea;
  engine::Ref<ui::TextLabel> m_countDownTimer;

  int64_t PackageEndTime() const { return m_packageEndTime; }

 protected:
  void OnInit() override;
  void PreOpen(const std::any& data) override;
  void OnUpdate() override;
  void OnClose() override;

 private:
  void Setup(const IAP_product& row);
  void OnPurchasedSuccess();

  int64_t m_currentTime = 0;
  int64_t m_lastSecondTime = 0;
  int64_t m_packageEndTime = 0;
};

}  // namespace game
