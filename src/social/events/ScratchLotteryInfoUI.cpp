/*
 * Shows the rules page of one scratch-lottery event. Opening it takes the event id from the page
 * data, looks the activity up in the game data model and loads the background and title pictures
 * from its info. The close button is wired at init and does not depend on the opening data.
 */
#include "src/social/events/ScratchLotteryInfoUI.h"

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/ScratchLotteryInfoUIData.h"

namespace game {

ScratchLotteryInfoUI::ScratchLotteryInfoUI()
    : UIPageAnimator(UIPageType::ScratchLotteryInfoUI, UICloseMode::Hide, UIPauseMode::Hide) {}

void ScratchLotteryInfoUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<ScratchLotteryInfoUI>("ScratchLotteryInfoUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("_bgImage", &ScratchLotteryInfoUI::_bgImage)
      .Reference("_titleImage", &ScratchLotteryInfoUI::_titleImage)
      .Reference("_closeBtn", &ScratchLotteryInfoUI::_closeBtn);
}

void ScratchLotteryInfoUI::OnInit() {
  UIPageAnimator::OnInit();
  if (ui::Button* close = _closeBtn.Get())
    close->onClick.Add(this, [this] { CloseUI(); });
}

void ScratchLotteryInfoUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // The pointer form of any_cast yields null instead of throwing when the data holds another type,
  // so a wrong opening is logged and the pictures are left alone.
  const auto* info = std::any_cast<ScratchLotteryInfoUIData>(&data);
  if (info == nullptr) {
    engine::Log::Error("ScratchLotteryInfoUI: opened without a ScratchLotteryInfoUIData");
    return;
  }
  GameDataModule* model = GameCore::GameData();
  // A missing model counts as a missing activity, so both end at the same return.
  auto activity = model != nullptr ? model->GetCertainActivityFromId(
                                         ActivityGameType::scratchLottery, info->ActivityID)
                                   : nullptr;
  if (!activity || !activity->info)
    return;  // an event no longer current leaves the pictures unset
  EventImages::Load(_bgImage.Get(), activity->info->bgImage);
  EventImages::Load(_titleImage.Get(), activity->info->titleImage);
}

}  // namespace game
