/*
 * Runs a one-question dialog whose stars and OK button all lead to the same ending. OnInit hooks
 * the controls and OnOpen stores the opener's continuation; an answer then goes through Report,
 * which logs it and may open a page, and Finish, which closes the dialog and runs the
 * continuation. Hovering changes just the looks, while m_currentClickedIndex holds the chosen star
 * and feeds both the looks and the report.
 */
#include "src/slot/RateGivingPopup.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/GameToggle.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/slot/SettingsTabPage.h"
#include "src/startup/FirebaseManager.h"

namespace game {

namespace {
constexpr int kStars = 5;
}  // namespace

void RateGivingPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<RateGivingPopup>("RateGivingPopup");
  for (size_t i = 0; i < kStars; ++i) {
    // Array elements have no member pointer of their own, so each star gets a getter and setter
    // under the names m_rateToggles0 to m_rateToggles4.
    declaration.ReferenceProperty<GameToggle>(
        "m_rateToggles" + std::to_string(i),
        [i](const RateGivingPopup& page) { return page.m_rateToggles[i].Get(); },
        [i](RateGivingPopup& page, GameToggle* star) { page.m_rateToggles[i] = star; });
  }
  declaration.Reference("m_okBtn", &RateGivingPopup::m_okBtn);
  PageDeclaration::Settings(declaration);
}

RateGivingPopup::RateGivingPopup()
    : UIPageAnimator(UIPageType::RateGivingPopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void RateGivingPopup::OnInit() {
  for (int i = 0; i < kStars; ++i) {
    GameToggle* star = m_rateToggles[static_cast<size_t>(i)].Get();
    if (star == nullptr)
      continue;
    // The new value is ignored: a star switched off by a tap counts as chosen just like one
    // switched on.
    star->onValueChanged.Add(this, [this, i](bool) { OnStarChosen(i); });
    star->onPointerEntered.Add(this, [this, i] { OnStarHover(true, i); });
    star->onPointerExited.Add(this, [this, i] { OnStarHover(false, i); });
    SetLook(i, StarLook::Disabled);
  }
  if (ui::Button* ok = m_okBtn.Get()) {
    ok->onClick.Add(this, [this] { OnDeclined(); });
    ok->interactable = true;
  }
  m_currentClickedIndex = -1;
  UIPageAnimator::OnInit();
}

void RateGivingPopup::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // The pointer form of any_cast gives null for empty data or another type instead of throwing;
  // the continuation is then cleared, so one from an earlier opening cannot run.
  const auto* action = std::any_cast<std::function<void()>>(&data);
  _onClose = action ? *action : std::function<void()>();
}

void RateGivingPopup::SetLook(int index, StarLook look) {
  // Recorded before the image is looked up, so LookOf answers even for a star without a usable
  // graphic.
  m_looks[static_cast<size_t>(index)] = look;
  GameToggle* star = m_rateToggles[static_cast<size_t>(index)].Get();
  auto* image = star ? dynamic_cast<ui::Image*>(star->targetGraphic.Get()) : nullptr;
  if (image == nullptr)
    return;
  const std::shared_ptr<const render::Sprite>& sprite =
      look == StarLook::Highlighted ? m_highlightedSprite
      : look == StarLook::Selected  ? m_selectedSprite
                                    : m_disabledSprite;
  if (sprite)
    image->SetSprite(sprite);
  image->SetColor(look == StarLook::Disabled ? GameUtility::GameColor::BlackHalfAlpha
                                             : render::Color{1, 1, 1, 1});
}

void RateGivingPopup::OnStarHover(bool on, int index) {
  for (int i = 0; i < kStars; ++i) {
    // With index 1 chosen, hovering index 3 lights 0 to 3, and leaving it falls back to 0 and 1.
    // With nothing chosen the index is -1 and leaving darkens them all.
    const bool lit = (on && i <= index) || i <= m_currentClickedIndex;
    SetLook(i, lit ? StarLook::Highlighted : StarLook::Disabled);
  }
}

void RateGivingPopup::OnStarChosen(int index) {
  m_currentClickedIndex = index;
  for (int i = 0; i < kStars; ++i) {
    // A notifying setter would call OnStarChosen again for each star that changes, moving the
    // chosen index and reporting more than once.
    if (GameToggle* star = m_rateToggles[static_cast<size_t>(i)].Get())
      star->SetIsOnWithoutNotify(i <= index);
    SetLook(i, i <= index ? StarLook::Selected : StarLook::Disabled);
  }
  Report(true);
  Finish();
}

void RateGivingPopup::OnDeclined() {
  // Blocks further presses of the button before the decline is logged and the dialog closes.
  if (ui::Button* ok = m_okBtn.Get())
    ok->interactable = false;
  Report(false);
  Finish();
}

void RateGivingPopup::Report(bool withStar) {
  // The index starts at zero: index 3 is four stars and opens a feedback form, index 4 is five and
  // opens the store.
  const int starCount = m_currentClickedIndex + 1;
  FirebaseManager::LogEvent("game_rate", std::vector<std::string>{"RateButton", "StarCount"},
                            std::vector<std::string>{withStar ? "Star" : "Cancel",
                                                     std::to_string(withStar ? starCount : 0)});
  if (!withStar)
    return;
  const settings::Settings& config = settings::Settings::Current();
  std::string url;
  if (starCount >= kStars)
    url = config.GetString("app.storeUrl");
  else
    url = config.GetString(SettingsTabPage::IsJapaneseDevice() ? "app.feedbackUrlJapanese"
                                                               : "app.feedbackUrl");
  SettingsTabPage::OpenUrl(url);
}

void RateGivingPopup::Finish() {
  CloseUI();
  // The member is emptied before the call, so the continuation runs once, and one that opens this
  // dialog again can store a new action without losing it.
  if (auto onClose = std::exchange(_onClose, nullptr))
    onClose();
}

}  // namespace game
