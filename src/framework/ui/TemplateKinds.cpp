/*
 * Connects the template system to the game's own classes in two steps that PageTemplates runs
 * before it reads any template. The first has each listed class declare itself into the component
 * registry, so that templates can name it. The second puts two functions into the current template
 * bindings, one that turns a key into a label's text and one that turns an address into an image's
 * sprite. Both functions may finish their work long after the template was built, so they hold
 * their targets through engine::Ref and look up the game's services when they run.
 */
#include "src/framework/ui/TemplateKinds.h"

#include <memory>

#include "platform/engine/Ref.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TemplateBindings.h"
#include "platform/ui/TextLabel.h"
#include "src/city/BuildList.h"
#include "src/city/BuildListPopup.h"
#include "src/city/CityButton.h"
#include "src/city/CityDragHandler.h"
#include "src/city/DragHandler.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/city/Land.h"
#include "src/city/MapInteractHandler.h"
#include "src/city/MyCityController.h"
#include "src/city/MyCityManager.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/I18NStyledText.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/AudioToggle.h"
#include "src/framework/ui/GameToggle.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/framework/ui/InfoListItem.h"
#include "src/framework/ui/LoadingPanel.h"
#include "src/framework/ui/OptionsPopup.h"
#include "src/framework/ui/PageText.h"
#include "src/slot/BattleHistoryLoopItem.h"
#include "src/slot/BattleHistoryLoopLine.h"
#include "src/slot/BattleHistoryLoopScrollView.h"
#include "src/slot/BattleHistoryPopup.h"
#include "src/slot/FlyRewardPool.h"
#include "src/slot/FlyingRewards.h"
#include "src/slot/NameChangePopup.h"
#include "src/slot/NavTabButton.h"
#include "src/slot/PageToggle.h"
#include "src/slot/PageToggleGroup.h"
#include "src/slot/RateGivingPopup.h"
#include "src/slot/RewardItem.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/SettingsTabPage.h"
#include "src/slot/ShopTabPage.h"
#include "src/slot/SideBars.h"
#include "src/slot/SlotController.h"
#include "src/slot/SlotReels.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/SpinButton.h"
#include "src/slot/SwipeHandler.h"
#include "src/slot/TabButton.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"
#include "src/slot/TopUIPanel.h"
#include "src/slot/shop/IAPOptionsPopup.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/slot/shop/PurchaseSheetPanel.h"
#include "src/slot/shop/ShopPackagePopup.h"
#include "src/social/FriendInvitationListPopup.h"
#include "src/social/FriendListRow.h"
#include "src/social/FriendTabPage.h"
#include "src/social/LeadboardLoopItem.h"
#include "src/social/LeadboardLoopItemLoopScrollView.h"
#include "src/social/MailEntrance.h"
#include "src/social/MailInfoUI.h"
#include "src/social/MailLoopItem.h"
#include "src/social/MailLoopScrollview.h"
#include "src/social/MailUI.h"
#include "src/social/RankingPage.h"
#include "src/social/SearchPage.h"
#include "src/social/ViewPlayerLoopItem.h"
#include "src/social/ViewPlayerLoopScrollView.h"
#include "src/social/events/RouletteEntranceButton.h"
#include "src/social/events/RouletteInfoUI.h"
#include "src/social/events/RouletteItem.h"
#include "src/social/events/RouletteLeaderboardUI.h"
#include "src/social/events/RouletteLeaderboard_LoopItem.h"
#include "src/social/events/RouletteLeaderboard_LoopScrollView.h"
#include "src/social/events/RoulettePopupUI.h"
#include "src/social/events/RouletteUI.h"
#include "src/social/events/ScratchImage.h"
#include "src/social/events/ScratchLotteryEntranceButton.h"
#include "src/social/events/ScratchLotteryInfoLine.h"
#include "src/social/events/ScratchLotteryInfoUI.h"
#include "src/social/events/ScratchLotteryItem.h"
#include "src/social/events/ScratchLotteryListUI.h"
#include "src/social/events/ScratchLotteryResultPopup.h"
#include "src/social/events/ScratchLotteryUI.h"
#include "src/startup/DevEnvUI.h"
#include "src/startup/DevServerItem.h"
#include "src/startup/EmailLoginPopup.h"
#include "src/startup/LoginMenuController.h"
#include "src/tutorial/AchievementData.h"
#include "src/tutorial/AchievementEntrance.h"
#include "src/tutorial/AchievementUI.h"
#include "src/tutorial/DailyLoginEntrance.h"
#include "src/tutorial/DailyLoginUI.h"
#include "src/tutorial/DailySignReward.h"
#include "src/tutorial/TargetGiftReward.h"
#include "src/tutorial/TargetPointBar.h"
#include "src/tutorial/TutorialStepButtons.h"
#include "src/tutorial/TutorialStepInput.h"
#include "src/tutorial/TutorialStepSpinButton.h"
#include "src/tutorial/TutorialStepTabButton.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

// Each class describes its own properties in its static DeclareTemplateKind, and this list decides
// only which classes take part and in what order. A new kind needs its header included above and a
// line here, placed after the line of any listed kind it inherits from.
void TemplateKinds::DeclareAll(ui::ComponentRegistry& registry) {
  // One name stands for the whole list: a registry that knows "AlertPopup" is taken to have
  // everything below. This matters because PageTemplates::Library calls in again with the shared
  // registry each time the content root has changed.
  if (registry.Has("AlertPopup"))
    return;  // declared once per registry
  // Declaring this kind is what lets the test above succeed on the next call, so the line must
  // stay as long as the test asks for that name.
  AlertPopup::DeclareTemplateKind(registry);
  OptionsPopup::DeclareTemplateKind(registry);
  LoadingPanel::DeclareTemplateKind(registry);
  InfoListItem::DeclareTemplateKind(registry);
  RewardItem::DeclareTemplateKind(registry);
  GameToggle::DeclareTemplateKind(registry);
  StyledText::DeclareTemplateKind(registry);
  // The text binding in InstallBindings looks for this component on a label's object and, when it
  // is there, leaves language changes to it.
  StringKeyCode::DeclareTemplateKind(registry);
  I18NStyledText::DeclareTemplateKind(registry);
  TabPageController::DeclareTemplateKind(registry);
  TabButton::DeclareTemplateKind(registry);
  NavTabButton::DeclareTemplateKind(registry);
  TabButtonGroup::DeclareTemplateKind(registry);
  SwipeHandler::DeclareTemplateKind(registry);
  DragHandler::DeclareTemplateKind(registry);  // before the kinds that inherit it
  CityDragHandler::DeclareTemplateKind(registry);
  MapInteractHandler::DeclareTemplateKind(registry);
  CityButton::DeclareTemplateKind(registry);
  FriendCityController::DeclareTemplateKind(registry);
  FriendCityManager::DeclareTemplateKind(registry);
  FriendListRow::DeclareTemplateKind(registry);
  FriendTabPage::DeclareTemplateKind(registry);
  Land::DeclareTemplateKind(registry);
  MyCityController::DeclareTemplateKind(registry);
  MyCityManager::DeclareTemplateKind(registry);
  BuildList::DeclareTemplateKind(registry);
  BuildListPopup::DeclareTemplateKind(registry);
  TopUIPanel::DeclareTemplateKind(registry);
  SideBars::DeclareTemplateKind(registry);
  SlotReels::DeclareTemplateKind(registry);
  SpinButton::DeclareTemplateKind(registry);
  SlotController::DeclareTemplateKind(registry);
  SlotTabPage::DeclareTemplateKind(registry);
  AchievementEntrance::DeclareTemplateKind(registry);
  TutorialStepButtons::DeclareTemplateKind(registry);
  TutorialStepInput::DeclareTemplateKind(registry);
  TutorialStepSpinButton::DeclareTemplateKind(registry);
  TutorialStepTabButton::DeclareTemplateKind(registry);
  FlyingRewards::DeclareTemplateKind(registry);
  FlyRewardPool::DeclareTemplateKind(registry);
  RewardTweenUI::DeclareTemplateKind(registry);
  IAPProduct::DeclareTemplateKind(registry);
  ShopTabPage::DeclareTemplateKind(registry);
  ShopPackagePopup::DeclareTemplateKind(registry);
  IAPOptionsPopup::DeclareTemplateKind(registry);
  PackageGroup::DeclareTemplateKind(registry);
  PurchaseSheetPanel::DeclareTemplateKind(registry);
  EmailLoginPopup::DeclareTemplateKind(registry);
  NameChangePopup::DeclareTemplateKind(registry);
  AudioToggle::DeclareTemplateKind(registry);
  SettingsTabPage::DeclareTemplateKind(registry);
  RateGivingPopup::DeclareTemplateKind(registry);
  BattleHistoryLoopItem::DeclareTemplateKind(registry);
  BattleHistoryLoopLine::DeclareTemplateKind(registry);
  BattleHistoryLoopScrollView::DeclareTemplateKind(registry);
  BattleHistoryPopup::DeclareTemplateKind(registry);
  DevServerItem::DeclareTemplateKind(registry);
  DevEnvUI::DeclareTemplateKind(registry);
  LoginMenuController::DeclareTemplateKind(registry);
  TargetGiftReward::DeclareTemplateKind(registry);
  TargetPointBar::DeclareTemplateKind(registry);
  DailySignReward::DeclareTemplateKind(registry);
  DailyLoginUI::DeclareTemplateKind(registry);
  TutorialUI::DeclareTemplateKind(registry);
  DailyLoginEntrance::DeclareTemplateKind(registry);
  AchievementData::DeclareTemplateKind(registry);
  AchievementUI::DeclareTemplateKind(registry);
  ScratchLotteryEntranceButton::DeclareTemplateKind(registry);
  ScratchLotteryItem::DeclareTemplateKind(registry);
  ScratchLotteryInfoLine::DeclareTemplateKind(registry);
  ScratchLotteryListUI::DeclareTemplateKind(registry);
  ScratchLotteryInfoUI::DeclareTemplateKind(registry);
  ScratchImage::DeclareTemplateKind(registry);
  ScratchLotteryUI::DeclareTemplateKind(registry);
  ScratchLotteryResultPopup::DeclareTemplateKind(registry);
  PageToggle::DeclareTemplateKind(registry);
  PageToggleGroup::DeclareTemplateKind(registry);
  MailLoopItem::DeclareTemplateKind(registry);
  MailLoopScrollview::DeclareTemplateKind(registry);
  MailUI::DeclareTemplateKind(registry);
  FriendTabPage::DeclareTemplateKind(registry);
  MailInfoUI::DeclareTemplateKind(registry);
  MailEntrance::DeclareTemplateKind(registry);
  ImageChanger::DeclareTemplateKind(registry);
  RouletteEntranceButton::DeclareTemplateKind(registry);
  RoulettePopupUI::DeclareTemplateKind(registry);
  RouletteLeaderboard_LoopItem::DeclareTemplateKind(registry);
  RouletteLeaderboard_LoopScrollView::DeclareTemplateKind(registry);
  RouletteLeaderboardUI::DeclareTemplateKind(registry);
  RouletteInfoUI::DeclareTemplateKind(registry);
  RouletteItem::DeclareTemplateKind(registry);
  RouletteUI::DeclareTemplateKind(registry);
  ViewPlayerLoopItem::DeclareTemplateKind(registry);
  ViewPlayerLoopScrollView::DeclareTemplateKind(registry);
  LeadboardLoopItem::DeclareTemplateKind(registry);
  LeadboardLoopItemLoopScrollView::DeclareTemplateKind(registry);
  RankingPage::DeclareTemplateKind(registry);
  SearchPage::DeclareTemplateKind(registry);
  FriendInvitationListPopup::DeclareTemplateKind(registry);
}

// Assigns both functions afresh on each call, so running it again after a change of content root
// replaces them and does not stack them up. It relies on nothing but the current bindings; the
// sprite loader may still be missing at this point.
void TemplateKinds::InstallBindings() {
  ui::TemplateBindings& bindings = ui::TemplateBindings::Current();
  // Through the label's key list when it has one, so a styled label follows the language;
  // a plain label is translated again whenever the language is set, so a screen built before
  // the language file arrived (the loading screen) reads right once it has.
  bindings.text = [](ui::TextLabel& label, const std::string& key) {
    // The text is set at once in every case, and what follows only decides whether it must be set
    // again later. An empty key leaves the label blank, "Close" is a fixed text, and "^close" on a
    // plain label goes on to listen for the language.
    PageText::SetKey(&label, key);
    // The order of the tests counts: front() may not be called on an empty string. The key list is
    // looked for only now, while binding, so it has to be on the object before the text is bound
    // for the listener to be spared.
    if (key.empty() || key.front() != '^' ||
        label.GetGameObject().GetComponent<StringKeyCode>() != nullptr)
      return;
    // The listener outlives this call and may outlive the label. Once the label is destroyed the
    // Ref gives null, which SetKey accepts and ignores.
    engine::Ref<ui::TextLabel> target(&label);
    // The key is captured by value because the parameter is only a reference. The language code
    // handed over is not needed, as SetKey runs in full again and asks for a new translation.
    I18N::OnLanguageChanged().Add(
        label, [target, key](LanguageCode) { PageText::SetKey(target.Get(), key); });
  };
  // Sprites arrive in a later frame; an image gone by then is left alone.
  bindings.sprite = [](ui::Image& image, const std::string& address) {
    // Looked up for each image and not when the binding is installed, so templates bound after the
    // loader has been created get their sprites. Without a loader the image keeps the picture it
    // has.
    game::SpriteLoader* sprites = GameCore::SpriteLoader();
    if (sprites == nullptr)
      return;
    // The callback must not capture the image by reference, since the image may be destroyed
    // before the sprite arrives.
    engine::Ref<ui::Image> target(&image);
    sprites->TryGetSprite(address, [target](std::shared_ptr<const render::Sprite> sprite) {
      // The sprite came in as the callback's own copy of the shared pointer, so it can be moved on
      // without touching the loader's.
      GameUtility::SetImage(target.Get(), std::move(sprite));
    });
  };
}

}  // namespace game
