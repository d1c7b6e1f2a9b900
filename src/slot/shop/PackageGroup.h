#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Button;
class ComponentRegistry;
class TextLabel;
}  // namespace ui

namespace game {

class IAP_product;

// The starter offer's button on the map, with its countdown; a tap opens the offer dialog.
class PackageGroup : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  struct Package {
    engine::Ref<ui::Button> PackageBtn;
    std::shared_ptr<const IAP_product> CurrentConfig;  // empty: no offer
    int64_t LastSecondTime = 0;
    int64_t PackageEndTime = 0;  // Unix seconds
  };

  // Template wiring.
  engine::Ref<ui::Button> m_package;
  engine::Ref<ui::TextLabel> m_countDownTimer;

  void RefreshData();
  void SetPackageGroupActive(bool active);
  const std::vector<Package>& Packages() const { return m_packageList; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OpenOffer(size_t index);

  int64_t m_currentTime = 0;
  std::vector<Package> m_packageList;
};

}  // namespace game
