/*
 * Shows an event's leaderboard and the one action its current phase offers: play, wait for results
 * or claim. OnOpen stores the shared board and RefreshData draws the page from it, ending with
 * ShowPhase, which sets the buttons and the end time that OnUpdate counts down to. A claim goes
 * out through GameDataModule and its answer comes back over the event bus, after which the page is
 * drawn again. Closing or destroying the page withdraws a claim subscription that is still open.
 */
#include "src/social/events/RouletteLeaderboardUI.h"

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/EventTimes.h"
#include "src/social/events/RouletteLeaderboard_LoopItem.h"
#include "src/social/events/RouletteLeaderboard_LoopScrollView.h"
#include "src/social/events/RoulettePopupData.h"
#include "src/social/events/RoulettePortrait.h"
#include "src/startup/FirebaseManager.h"

namespace game {

namespace {

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

void SetInteractable(const engine::Ref<ui::Button>& button, bool on) {
  if (ui::Button* target = button.Get())
    target->interactable = on;
}

// The activity's wheels; none when the list has not arrived.
const RouletteGameData::RowList* WheelsOf(int32_t activityId) {
  // Null covers a missing model, a missing list and an activity without an entry. A list that is
  // found can still be empty, so callers test for both. The pointer leads into the model's own
  // data, so it is looked up again for each use and not stored.
  const GameDataModule* model = GameCore::GameData();
  if (model == nullptr || !model->RouletteDatas())
    return nullptr;
  const auto& rows = *model->RouletteDatas();
  auto it = rows.find(activityId);
  return it == rows.end() || !it->second ? nullptr : it->second.get();
}

}  // namespace

RouletteLeaderboardUI::RouletteLeaderboardUI()
    : UIPageAnimator(UIPageType::RouletteLeaderboardUI, UICloseMode::Hide,
                     UIPauseMode::DecideFromTopUI) {}

void RouletteLeaderboardUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<RouletteLeaderboardUI>("RouletteLeaderboardUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_closeBtn", &RouletteLeaderboardUI::m_closeBtn)
      .Reference("m_infoBtn", &RouletteLeaderboardUI::m_infoBtn)
      .Reference("m_activityBackgroundImage", &RouletteLeaderboardUI::m_activityBackgroundImage)
      .Reference("m_titleImage", &RouletteLeaderboardUI::m_titleImage)
      .Reference("m_loopScrollView", &RouletteLeaderboardUI::m_loopScrollView)
      .Reference("m_selfRank", &RouletteLeaderboardUI::m_selfRank)
      .Reference("m_playGameButton", &RouletteLeaderboardUI::m_playGameButton)
      .Reference("m_playGameText", &RouletteLeaderboardUI::m_playGameText)
      .Reference("m_claimRewardButton", &RouletteLeaderboardUI::m_claimRewardButton)
      .Reference("m_claimText", &RouletteLeaderboardUI::m_claimText)
      .Reference("m_timer", &RouletteLeaderboardUI::m_timer);
  // Array elements have no member pointer of their own, so each is declared through accessors
  // under a numbered name, "m_rankPortraits0" to "m_rankPortraits2" for the images. The index is
  // captured by value because the lambdas are kept after the loop has ended.
  for (size_t i = 0; i < 3; ++i) {
    declaration
        .ReferenceProperty<ui::Image>(
            "m_rankPortraits" + std::to_string(i),
            [i](const RouletteLeaderboardUI& page) { return page.m_rankPortraits[i].Get(); },
            [i](RouletteLeaderboardUI& page, ui::Image* image) { page.m_rankPortraits[i] = image; })
        .ReferenceProperty<ui::TextLabel>(
            "m_rankScores" + std::to_string(i),
            [i](const RouletteLeaderboardUI& page) { return page.m_rankScores[i].Get(); },
            [i](RouletteLeaderboardUI& page, ui::TextLabel* label) {
              page.m_rankScores[i] = label;
            });
  }
}

void RouletteLeaderboardUI::OnInit() {
  UIPageAnimator::OnInit();
  if (ui::Button* button = m_infoBtn.Get())
    button->onClick.Add(this, [this] { OnOpenInfoUI(); });
  if (ui::Button* button = m_playGameButton.Get())
    button->onClick.Add(this, [this] { OnClickedPlayGame(); });
  if (ui::Button* button = m_claimRewardButton.Get())
    button->onClick.Add(this, [this] { OnClickedClaimReward(); });
  if (ui::Button* button = m_closeBtn.Get())
    button->onClick.Add(this, [this] { OnClickClose(); });
}

void RouletteLeaderboardUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // Opening without a usable board keeps the one from an earlier opening. The page closes itself
  // only if it has never received one.
  if (const auto* board = std::any_cast<std::shared_ptr<const RouletteLeaderboardData>>(&data);
      board != nullptr && *board) {
    m_leaderboardData = *board;
  }
  if (!m_leaderboardData) {
    CloseUI();
    return;
  }
  RefreshData(true);
}

void RouletteLeaderboardUI::RefreshData(bool resetPos) {
  const RouletteLeaderboardData* data = m_leaderboardData.get();
  if (data == nullptr)
    return;
  EventImages::Load(m_activityBackgroundImage.Get(), data->BGImageString);
  EventImages::Load(m_titleImage.Get(), GameUtility::DecodeImageKey(data->TitleImageKey));
  ShowTopThree();
  if (RouletteLeaderboard_LoopScrollView* list = m_loopScrollView.Get()) {
    list->Init();
    // A vector of pointers to mutable rows doesn't convert to one of pointers to const rows, so a
    // new vector is built. Only the pointers are copied; the rows stay shared with the board.
    list->GenerateList(std::vector<std::shared_ptr<const RouletteRanking>>(
                           data->CurrentLeaderboard.begin(), data->CurrentLeaderboard.end()),
                       resetPos);
  }
  if (RouletteLeaderboard_LoopItem* self = m_selfRank.Get())
    self->SetData(data->MyRanking, 0, {});
  ShowPhase();
}

void RouletteLeaderboardUI::ShowTopThree() {
  const auto& rows = m_leaderboardData->CurrentLeaderboard;
  for (size_t i = 0; i < 3; ++i) {
    // With two rows on the board, the third place doesn't exist: its portrait's parent is switched
    // off and its score text is left alone. A null row is treated the same way.
    const bool exists = i < rows.size() && rows[i] != nullptr;
    ui::Image* portrait = m_rankPortraits[i].Get();
    if (portrait != nullptr) {
      // The parent is switched, not just the portrait, so that whatever else sits under it
      // disappears with it. It is also switched back on when a later refresh has a row for the
      // place.
      if (engine::GameObject* parent = portrait->GetGameObject().GetParent())
        parent->SetActive(exists);
    }
    if (!exists)
      continue;
    if (ui::TextLabel* score = m_rankScores[i].Get())
      score->SetText(rows[i]->PlayerName + "\n" + Extension::InStandard(rows[i]->Score));
    RoulettePortrait::Show(*this, portrait, *rows[i], m_portraitRequests[i]);
  }
}

void RouletteLeaderboardUI::ShowPhase() {
  const RouletteLeaderboardData& data = *m_leaderboardData;
  // Read once, so the phase and the remaining time stored at the end rest on the same second.
  const int64_t now = EventTimes::NowSec();
  int64_t end = 0;
  bool playing = false;
  switch (EventTimes::PhaseOf(data.RouletteEndTime, data.RewardClaimStartTime, now)) {
    case EventTimes::Phase::Running: {
      end = data.RouletteEndTime;
      playing = true;
      const RouletteGameData::RowList* wheels = WheelsOf(data.ActivityId);
      // Without a wheel to play, the button stays visible but can't be pressed, and its text gives
      // the spins still needed for the next free one. That number is 0 when there is no model.
      if (wheels != nullptr && !wheels->empty()) {
        Extension::SetKey(m_playGameText.Get(), "^text_go_roulette");
        SetInteractable(m_playGameButton, true);
      } else {
        GameDataModule* model = GameCore::GameData();
        const int32_t left =
            model != nullptr ? model->GetSpinCountLeftForNextFreeDraw(data.ActivityId) : 0;
        Extension::SetKey(m_playGameText.Get(), "^event_roulette_more_spin", {left});
        SetInteractable(m_playGameButton, false);
      }
      break;
    }
    case EventTimes::Phase::Preparing:
      end = data.RewardClaimStartTime;
      Extension::SetKey(m_claimText.Get(), "^text_preparing_result");
      SetInteractable(m_claimRewardButton, false);
      break;
    case EventTimes::Phase::Claim: {
      end = data.RewardClaimEndTime;
      const RouletteRanking* mine = data.MyRanking.get();
      const bool hasRewards = mine != nullptr && mine->Rewards && !mine->Rewards->empty();
      // Rank 0 counts as not having taken part. This is tested before the rewards, so a row with
      // rank 0 reads as not participating even if it lists some.
      if (mine == nullptr || mine->Rank == 0) {
        Extension::SetKey(m_claimText.Get(), "^text_not_participate");
        SetInteractable(m_claimRewardButton, false);
      } else if (hasRewards) {
        Extension::SetKey(m_claimText.Get(),
                          data.HasTakenReward ? "^text_got" : "^text_get_reward");
        // Rewards already taken keep the button in view with another text, but it can't be pressed
        // again.
        SetInteractable(m_claimRewardButton, !data.HasTakenReward);
      } else {
        Extension::SetKey(m_claimText.Get(), "^text_no_reward");
        SetInteractable(m_claimRewardButton, false);
      }
      break;
    }
  }
  // Exactly one of the two buttons is active. The preparing phase has no button of its own and
  // shows its text on the disabled claim button.
  GameUtility::SetObjectActive(m_playGameButton, playing);
  GameUtility::SetObjectActive(m_claimRewardButton, !playing);
  m_endTime = end;
  // Stored together with the end time, so Countdown never compares against what was left of an
  // earlier phase. The label isn't written here: with 75 seconds left, it first changes at 74.
  m_currentRemainTime = end - now;
}

void RouletteLeaderboardUI::OnUpdate() {
  if (EventTimes::Countdown(m_endTime, m_currentRemainTime, m_timer.Get()))
    ActivityTimeOut();
}

void RouletteLeaderboardUI::ActivityTimeOut() {
  UIModule* pages = GameCore::UI();
  if (pages == nullptr || !m_leaderboardData)
    return;
  // The popup gets its own copies of the strings, and the confirm handler captures nothing and
  // looks up the UI module when it is pressed. Neither depends on this page still being there.
  RoulettePopupData popup;
  popup.BackgroundImageString = m_leaderboardData->PopupBGImageString;
  popup.TitleKey = m_leaderboardData->TitleImageKey;
  popup.OnClickConfirm = [] {
    if (UIModule* ui = GameCore::UI())
      ui->CloseAllUIs();
  };
  pages->OpenUI(UIPageType::RoulettePopupUI, std::move(popup), true, UIPauseMode::StayAndNotFocus);
}

void RouletteLeaderboardUI::OnClickClose() {
  PlayClick();
  CloseUI();
}

void RouletteLeaderboardUI::OnOpenInfoUI() {
  FirebaseManager::LogEvent("click_button", "button_name", "Activity_Info");
  PlayClick();
  // The shared pointer is passed on as it is, since RouletteInfoUI::OnOpen accepts only a
  // shared_ptr to const board data. Passing the board in another form would make that page close
  // at once.
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::RouletteInfoUI, m_leaderboardData, true, UIPauseMode::Hide);
}

void RouletteLeaderboardUI::OnClickedPlayGame() {
  FirebaseManager::LogEvent("click_button", "button_name", "Go_Roulette");
  PlayClick();
  if (!m_leaderboardData)
    return;
  // Looked up again at the tap, because the list may have changed or emptied since ShowPhase
  // enabled the button.
  const RouletteGameData::RowList* wheels = WheelsOf(m_leaderboardData->ActivityId);
  if (wheels == nullptr || wheels->empty() || !wheels->front())
    return;
  // The first wheel in the list is the one to be played. This is a reference to the object that is
  // shared with the model and passed to the wheel page, so both strings have to be written before
  // OpenUI.
  RouletteUIData& wheel = *wheels->front();
  wheel.BackgroundImageString = m_leaderboardData->PopupBGImageString;
  wheel.TitleKey = m_leaderboardData->TitleImageKey;
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::RouletteUI, wheels->front(), true, UIPauseMode::Hide);
}

void RouletteLeaderboardUI::OnClickedClaimReward() {
  FirebaseManager::LogEvent("click_button", "button_name", "Claim_Reward");
  PlayClick();
  EventModule* bus = GameCore::Event();
  GameDataModule* model = GameCore::GameData();
  if (bus == nullptr || model == nullptr || !m_leaderboardData)
    return;
  // The flag keeps a second tap before the answer from adding another subscription. Subscribing
  // comes before the request, so an answer delivered during the call is still received.
  if (!m_claimSubscribed) {
    m_claimSubscribed = true;
    bus->Subscribe(EventType::OnClaimRankRewards,
                   EventModule::EventHandle::Bind<&RouletteLeaderboardUI::OnClaimedReward>(this),
                   true);
  }
  model->ClaimRankRewards(m_leaderboardData->ActivityId);
}

void RouletteLeaderboardUI::OnClaimedReward(const EventArgs&) {
  // Cleared first, so that a later claim can subscribe again. The arguments aren't read: the
  // redraw takes the claimed state from HasTakenReward in the board the page holds.
  m_claimSubscribed = false;
  RefreshData(true);
}

void RouletteLeaderboardUI::WithdrawClaim() {
  // Called from both OnClose and OnDestroy; the flag turns the second call into a no-op.
  if (!m_claimSubscribed)
    return;
  m_claimSubscribed = false;
  if (EventModule* bus = GameCore::Event()) {
    bus->Unsubscribe(EventType::OnClaimRankRewards,
                     EventModule::EventHandle::Bind<&RouletteLeaderboardUI::OnClaimedReward>(this));
  }
}

void RouletteLeaderboardUI::OnClose() {
  // The page is hidden on closing, not destroyed, so an answer arriving later would redraw it out
  // of sight if the subscription stayed.
  WithdrawClaim();
  UIPageAnimator::OnClose();
}

void RouletteLeaderboardUI::OnDestroy() {
  // Covers a page destroyed without being closed first, when the handle would otherwise still
  // point at it.
  WithdrawClaim();
  UIPageAnimator::OnDestroy();
}

}  // namespace game
