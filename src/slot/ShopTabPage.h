#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/slot/TabPage.h"
#include "src/slot/shop/ShopPacks.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class IAPProduct;

// Main tab 0, the shop: the starter offer with its countdown, then a row of spin packs and a
// row of coin packs for the player's city. Its buttons are bound while it is the current
// tab and unbound when it is left; the rows only grow.
class ShopTabPage : public TabPage {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring.
  engine::Ref<engine::GameObject> m_beginnerTitle;
  engine::Ref<engine::GameObject> m_beginnerGroup;
  engine::Ref<IAPProduct> m_beginnerProduct;
  engine::Ref<ui::Image> m_beginnerProductImage;
  engine::Ref<ui::TextLabel> m_beginnerProductTimer;
  engine::Ref<IAPProduct> m_templateSpinIAPButton;
  engine::Ref<IAPProduct> m_templateCoinIAPButton;
  engine::Prefab m_productButtonPrefab;  // further pack buttons are made from it

  void Init() override;
  void Resume() override;
  void Pause() override;
  bool IsAvailable() override;

  const std::vector<engine::Ref<IAPProduct>>& SpinProducts() const { return m_spinProducts; }
  const std::vector<engine::Ref<IAPProduct>>& CoinProducts() const { return m_coinProducts; }
  int64_t PackageEndTime() const { return m_packageEndTime; }

 protected:
  void Update() override;

 private:
  void SetupStarterOffer();
  void SetBeginnerShown(bool shown);
  void RefreshStarterOffer();
  void GrowRow(std::vector<engine::Ref<IAPProduct>>& buttons, const IAPProduct* firstButton,
               size_t count);
  void BindRow(std::vector<engine::Ref<IAPProduct>>& buttons, ShopPacks::Kind kind,
               const std::vector<ShopPacks::Row>& rows);
  void ResetAll();
  static engine::Task<void> SetupPacksNextFrame(engine::Ref<ShopTabPage> self, uint64_t generation);
  static engine::Task<void> SetupStarterNextFrame(engine::Ref<ShopTabPage> self,
                                                  uint64_t generation);

  std::vector<engine::Ref<IAPProduct>> m_spinProducts;
  std::vector<engine::Ref<IAPProduct>> m_coinProducts;
  int64_t m_currentTime = 0;
  int64_t m_lastSecondTime = 0;
  int64_t m_packageEndTime = 0;  // Unix seconds; 0 = no countdown
  bool m_isCurrent = false;
  uint64_t m_generation = 0;  // a pause or a newer resume ends a pending set-up
};

}  // namespace game
