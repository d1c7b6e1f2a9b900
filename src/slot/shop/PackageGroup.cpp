/*
 * Keeps an offer button in step with the offer now available and counts its time down. RefreshData
 * fetches the offer, shows or hides the button and restarts the countdown, Update ticks the label,
 * and a tap passes the offer's row to the offer dialog. They share m_packageList, which Awake
 * fills, so a refresh before Awake has no entry to work on.
 */
#include "src/slot/shop/PackageGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/GameCore.h"
#include "src/framework/IAP_product.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/StarterOffer.h"
#include "src/slot/shop/ShopPacks.h"

namespace game {

void PackageGroup::Awake() {
  m_packageList.assign(1, Package{});
  m_packageList[0].PackageBtn = m_package;
  if (ui::Button* button = m_package.Get())
    button->onClick.Add(this, [this] { OpenOffer(0); });
}

void PackageGroup::RefreshData() {
  const GameDataModule* data = GameCore::GameData();
  // Without a game data module the offer is taken straight from StarterOffer. No offer means end
  // time 0 and a hidden button.
  for (Package& package : m_packageList) {
    package.CurrentConfig = data ? data->GetStarterPackage() : StarterOffer::GetStarterPackage();
    package.PackageEndTime =
        package.CurrentConfig ? ShopPacks::EndTimeSec(*package.CurrentConfig) : 0;
    package.LastSecondTime = 0;
    if (ui::Button* button = package.PackageBtn.Get())
      button->GetGameObject().SetActive(package.CurrentConfig != nullptr);
  }
  // Ticks at once, so the label does not wait for the next regular update.
  Update();
}

void PackageGroup::SetPackageGroupActive(bool active) {
  GetGameObject().SetActive(active);
}

void PackageGroup::Update() {
  m_currentTime = ShopPacks::DeviceNowSec();
  for (Package& package : m_packageList)
    ShopPacks::TickCountdown(m_currentTime, package.PackageEndTime, package.LastSecondTime,
                             m_countDownTimer.Get());
}

void PackageGroup::OpenOffer(size_t index) {
  // The offer is read at the time of the tap, so the dialog gets the row of the latest refresh.
  if (index >= m_packageList.size() || !m_packageList[index].CurrentConfig)
    return;
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::ShopPackagePopup, m_packageList[index].CurrentConfig, true,
                   UIPauseMode::Hide);
}

void PackageGroup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<PackageGroup>("PackageGroup")
      .Reference("m_package", &PackageGroup::m_package)
      .Reference("m_countDownTimer", &PackageGroup::m_countDownTimer);
}

}  // namespace game
