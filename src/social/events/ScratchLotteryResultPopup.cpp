/*
 * Fills the popup from the ScratchLotteryResultPopupData carried in the open call's std::any: it
 * shows one of two pictures by device language, writes the prize and starts the reward animation
 * from the prize text. The close button is wired in OnInit, independent of that data, so a popup
 * opened with the wrong data can still be closed.
 */
#include "src/social/events/ScratchLotteryResultPopup.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/social/events/ScratchLotteryResultPopupData.h"

namespace game {

ScratchLotteryResultPopup::ScratchLotteryResultPopup()
    : UIPageAnimator(UIPageType::ScratchLotteryResultPopup, UICloseMode::Destroy,
                     UIPauseMode::Hide) {}

void ScratchLotteryResultPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<ScratchLotteryResultPopup>("ScratchLotteryResultPopup");
  PageDeclaration::Settings(declaration);
  declaration.Reference("_bigWinEnImg", &ScratchLotteryResultPopup::_bigWinEnImg)
      .Reference("_bigWinJpImg", &ScratchLotteryResultPopup::_bigWinJpImg)
      .Reference("_prizeText", &ScratchLotteryResultPopup::_prizeText)
      .Reference("_closeBtn", &ScratchLotteryResultPopup::_closeBtn);
}

void ScratchLotteryResultPopup::OnInit() {
  UIPageAnimator::OnInit();
  if (ui::Button* close = _closeBtn.Get())
    close->onClick.Add(this, [this] { CloseUI(); });
}

void ScratchLotteryResultPopup::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // The pointer form of any_cast gives null for an empty std::any or any other type instead of
  // throwing, so the caller must pass exactly this struct.
  const auto* result = std::any_cast<ScratchLotteryResultPopupData>(&data);
  if (result == nullptr) {
    engine::Log::Error("ScratchLotteryResultPopup: opened without a ScratchLotteryResultPopupData");
    return;
  }
  // The device's language, not the game's setting.
  auto* engine = engine::Engine::TryCurrent();
  // Without a current engine the test is false and the English picture is shown; one picture is
  // always switched on and the other off.
  const bool japanese =
      engine != nullptr && engine->GetDevice().Language() == engine::SystemLanguage::Japanese;
  GameUtility::SetObjectActive(_bigWinJpImg, japanese);
  GameUtility::SetObjectActive(_bigWinEnImg, !japanese);
  if (ui::TextLabel* prize = _prizeText.Get())
    prize->SetText("$" + Extension::InStandard(result->PrizeAmount));
  UIController* controller = UIController::Instance();
  // An ItemId of 0 is the struct's default and means no item, so the prize text appears without
  // flying icons. The text is checked too because its RectTransform is the starting point of the
  // animation.
  if (controller != nullptr && result->ItemId != 0 && _prizeText) {
    engine::Ref<ui::RectTransform> start(&ui::RectOf(_prizeText->GetGameObject()));
    controller->PlayItemRewardAnimation(result->ItemId, start, nullptr, true);
  }
}

}  // namespace game
