/*
 * Takes one scratch card from opening to claim. OnOpen fills the pictures and win lines, OnUpdate
 * drives the cover's touch detection, and the cover reports the scratched share to
 * OnShowAutoScratchButton. The reveal, started by threshold or by button, fades the cover and
 * shows the claim button after a delay; the server's answer then either swaps the page for the
 * result popup or leaves it open for a retry. m_revealing and m_claimed are set once and not
 * reset, so a page object serves a single card, while m_claiming covers one request at a time.
 */
#include "src/social/events/ScratchLotteryUI.h"

#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/ScratchImage.h"
#include "src/social/events/ScratchLotteryData.h"
#include "src/social/events/ScratchLotteryInfoLine.h"
#include "src/social/events/ScratchLotteryResultPopupData.h"

namespace game {

ScratchLotteryUI::ScratchLotteryUI()
    : UIPageAnimator(UIPageType::ScratchLotteryUI, UICloseMode::Destroy, UIPauseMode::Hide) {}

void ScratchLotteryUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<ScratchLotteryUI>("ScratchLotteryUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_backgroundImage", &ScratchLotteryUI::m_backgroundImage)
      .Reference("m_frameImage", &ScratchLotteryUI::m_frameImage)
      .Reference("m_lotteryImageGroup", &ScratchLotteryUI::m_lotteryImageGroup)
      .Reference("m_scratchImage", &ScratchLotteryUI::m_scratchImage)
      .Reference("m_autoScratchButton", &ScratchLotteryUI::m_autoScratchButton)
      .Reference("m_claimRewardButton", &ScratchLotteryUI::m_claimRewardButton)
      .Reference("m_infoGroup", &ScratchLotteryUI::m_infoGroup)
      .TemplateField("m_infoTemplate", &ScratchLotteryUI::m_infoTemplate)
      .Field("m_showButtonPercent", &ScratchLotteryUI::m_showButtonPercent)
      .Field("m_showAllPercent", &ScratchLotteryUI::m_showAllPercent);
}

void ScratchLotteryUI::OnInit() {
  UIPageAnimator::OnInit();
  if (engine::GameObject* group = m_lotteryImageGroup.Get()) {
    // Slots are collected in child order and children without an Image are skipped, so icon
    // numbers follow the images and not the children. With an image, a plain object and another
    // image as children, icons[1] lands on the third child.
    for (size_t i = 0; i < group->ChildCount(); ++i) {
      if (auto* image = group->GetChild(i).GetComponent<ui::Image>())
        m_lotteryImage.emplace_back(image);
    }
  }
  // The covered share falls to 0 at the lowest, and 0 < 0 is false. With both thresholds at 0
  // neither the fade nor the button would come, the claim button would stay hidden and the page
  // could not be closed.
  if (m_showButtonPercent <= 0.0f || m_showAllPercent <= 0.0f)
    engine::Log::Error("ScratchLotteryUI: a reveal threshold of 0 never fires");
  if (ScratchImage* cover = m_scratchImage.Get())
    cover->OnCratchedXPercent.Add(this,
                                  [this](float percent) { OnShowAutoScratchButton(percent); });
  if (ui::Button* button = m_autoScratchButton.Get())
    button->onClick.Add(this, [this] { OnClickedAutoScratch(); });
  if (ui::Button* button = m_claimRewardButton.Get())
    button->onClick.Add(this, [this] { OnClickClaimReward(); });
}

void ScratchLotteryUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  const auto* card = std::any_cast<ScratchLotteryData>(&data);
  if (card == nullptr) {
    engine::Log::Error("ScratchLotteryUI: opened without a ScratchLotteryData");
    return;
  }
  SetupLotteryUI(*card);
  SetupInfoText(card->WinScratchLotterySchemas);
  // Both buttons start hidden whatever the template says: the first appears at its threshold, the
  // second a delay after the reveal has begun.
  GameUtility::SetObjectActive(m_autoScratchButton, false);
  GameUtility::SetObjectActive(m_claimRewardButton, false);
}

void ScratchLotteryUI::SetupLotteryUI(const ScratchLotteryData& data) {
  // Stored before the early return below, so the claim can name its spin even when there is no
  // drawn card to show.
  m_currentSpinId = data.SpinId;
  EventImages::Load(m_backgroundImage.Get(), data.BackgroundImage);
  EventImages::Load(m_frameImage.Get(), data.FrameImage);
  if (!data.SpinResult || !data.SpinResult->scratchLottery)
    return;
  const auto& icons = data.SpinResult->scratchLottery->displayScratchIcons;
  // The shorter list sets the limit: nine icons on six slots load six, and slots beyond the icons
  // keep the picture they have.
  for (size_t i = 0; i < icons.size() && i < m_lotteryImage.size(); ++i)
    EventImages::Load(m_lotteryImage[i].Get(), icons[i]);
}

void ScratchLotteryUI::SetupInfoText(const std::vector<WinScratchLotterySchema>& winScratches) {
  engine::GameObject* group = m_infoGroup.Get();
  // The win lines are optional: without a group or a template the card still works.
  if (group == nullptr || !m_infoTemplate.IsValid())
    return;
  for (const WinScratchLotterySchema& win : winScratches) {
    engine::GameObject& copy = engine::Instantiate(m_infoTemplate, *group);
    auto* line = copy.GetComponent<ScratchLotteryInfoLine>();
    // Stops instead of trying the next win, since every copy comes from the same template and
    // would lack the component too. The copy just made is destroyed so that no blank line stays in
    // the group.
    if (line == nullptr) {
      engine::Log::Error("ScratchLotteryUI: the win-line template has no ScratchLotteryInfoLine");
      engine::Destroy(copy);
      return;
    }
    // Activated explicitly, so the line shows even if its template is kept inactive.
    copy.SetActive(true);
    line->Setup(win);
    m_rewardInfos.emplace_back(line);
  }
}

void ScratchLotteryUI::OnUpdate() {
  // Touches are polled here at each update; the percentages that move the page forward come from
  // the cover.
  if (ScratchImage* cover = m_scratchImage.Get())
    cover->DetectTouches();
}

// The auto removal is tested first, so it wins over the button at the same update.
void ScratchLotteryUI::OnShowAutoScratchButton(float percent) {
  // OnClickedAutoScratch has hidden the button by now, and a later percentage must not bring it
  // back.
  if (m_revealing)
    return;
  // The percentage is the share scratched away, from 0 to 1, while the thresholds are shares still
  // covered. With m_showButtonPercent 0.5 and m_showAllPercent 0.2, a percentage of 0.6 leaves 0.4
  // and shows the button, and 0.85 leaves 0.15 and removes the rest. The button threshold has to
  // be the larger one, or the button would never get its turn.
  const float covered = 1.0f - percent;
  if (covered < m_showAllPercent)
    OnClickedAutoScratch();
  else if (covered < m_showButtonPercent)
    GameUtility::SetObjectActive(m_autoScratchButton, true);
}

void ScratchLotteryUI::OnClickedAutoScratch() {
  // Both the button and the threshold lead here; the flag allows just one fade and one delayed
  // task.
  if (m_revealing)
    return;
  m_revealing = true;
  GameUtility::SetObjectActive(m_autoScratchButton, false);
  if (ScratchImage* cover = m_scratchImage.Get())
    cover->AutoFadeOut(kFadeSeconds);
  ShowClaimButtonLater(engine::Ref<ScratchLotteryUI>(this)).Forget(*this);
}

// Static, with the page passed as a Ref by value: the coroutine keeps its own copy and asks it
// again after the wait, because the page may be destroyed meanwhile. The delay of 1000 ms equals
// the fade's 1.0 s, so the claim button appears as the cover finishes fading.
engine::Task<void> ScratchLotteryUI::ShowClaimButtonLater(engine::Ref<ScratchLotteryUI> self) {
  co_await engine::Delay(kClaimButtonDelayMs);
  if (ScratchLotteryUI* page = self.Get())
    GameUtility::SetObjectActive(page->m_claimRewardButton, true);
}

void ScratchLotteryUI::OnClickClaimReward() {
  NetworkModule* network = GameCore::Network();
  // m_claiming blocks a second tap while a request is under way, m_claimed blocks taps after
  // success. With no network module the method leaves before setting a flag, so the button stays
  // usable.
  if (m_claiming || m_claimed || network == nullptr)
    return;
  // Set before the request goes out: the answer clears it, and setting it afterwards could
  // overwrite an answer that came at once.
  m_claiming = true;
  // The panel opened here is closed at the start of OnReceivedLotteryRewards, for success and
  // failure alike.
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel("^text_loading", false, false);
  network->RequestTakeActivitieSpin(
      m_currentSpinId,
      {this, [this](std::optional<ActivitySpinSchema> schema, NetworkErrorMessage result) {
         OnReceivedLotteryRewards(std::move(schema), result);
       }});
}

void ScratchLotteryUI::OnReceivedLotteryRewards(std::optional<ActivitySpinSchema> schema,
                                                NetworkErrorMessage result) {
  // Cleared before the result is examined, so a failed claim can be tapped again.
  m_claiming = false;
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
  // Success without a schema counts as a failure, since there would be no item changes to apply
  // and no prize to show.
  if (result != NetworkErrorMessage::Success || !schema) {
    // The result stays the server's until taken: the page and its claim button stay for
    // another try.
    AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!", nullptr);
    return;
  }
  // Must come before CloseUI, whose override below does nothing until this flag is set.
  m_claimed = true;
  if (GameDataModule* model = GameCore::GameData())
    model->UpdateItemAmount(schema->changeItems);
  // From here on only the by-value schema, locals and GameCore are used, so the rest does not
  // depend on the page's members once it is closing.
  CloseUI();
  ScratchLotteryResultPopupData popup;
  // Without a spinItem the popup keeps its defaults: an amount of 0 and ItemId 0, which also skips
  // the icon animation.
  if (schema->spinItem) {
    popup.PrizeAmount = schema->spinItem->amount;
    popup.ItemId = schema->spinItem->id;
  }
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::ScratchLotteryResultPopup, popup, true, UIPauseMode::Hide);
}

// Before the claim has succeeded a close (back key, background) is refused.
void ScratchLotteryUI::CloseUI() {
  if (m_claimed)
    UIPageAnimator::CloseUI();
}

// The asynchronous close has the same gate as CloseUI; without it this route could drop an
// unclaimed card.
void ScratchLotteryUI::CloseUIAsync() {
  if (m_claimed)
    UIPageAnimator::CloseUIAsync();
}

}  // namespace game
