/*
 * Keeps a list of event entrance buttons in step with the running events, by position: entry k is
 * for event k. Show hides the bar in the tutorial; otherwise SetActivityEntrances makes or
 * replaces buttons and then fills them before the bar is switched on. Hide unbinds and hides the
 * buttons but keeps them in the list, and the next Show uses them again where the kind still fits.
 */
#include "src/slot/SideBars.h"

#include "platform/engine/Log.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/GameCore.h"
#include "src/network/GameDataModule.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

void SideBars::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SideBars>("SideBars")
      .TemplateField("_rouletteEntranceTemplate", &SideBars::_rouletteEntranceTemplate)
      .TemplateField("_scratchLotteryEntranceTemplate", &SideBars::_scratchLotteryEntranceTemplate)
      .Reference("_container", &SideBars::_container);
}

void SideBars::Show(bool /*withSlideAnimation*/) {
  if (TutorialManager::IsInTutorial()) {
    GetGameObject().SetActive(false);
    return;
  }
  SetActivityEntrances();
  GetGameObject().SetActive(true);
}

void SideBars::Hide(bool /*withSlideAnimation*/) {
  RemoveActivityEntrances();
  GetGameObject().SetActive(false);
}

ActivityEntranceButton* SideBars::MakeButton(ActivityGameType kind) {
  const engine::Prefab* prefab = nullptr;
  if (kind == ActivityGameType::wheel)
    prefab = &_rouletteEntranceTemplate;
  else if (kind == ActivityGameType::scratchLottery)
    prefab = &_scratchLotteryEntranceTemplate;
  engine::GameObject* parent = _container.Get();
  // A kind without a template, a template that is not valid and a missing container give null, and
  // the caller then stops making buttons.
  if (prefab == nullptr || !prefab->IsValid() || parent == nullptr)
    return nullptr;
  engine::GameObject& copy = engine::Instantiate(*prefab, *parent);
  auto* button = copy.GetComponent<ActivityEntranceButton>();
  if (button == nullptr) {
    engine::Log::Error("SideBars: the entrance template of kind " +
                       std::to_string(static_cast<int>(kind)) + " has no activity entrance");
    engine::Destroy(copy);
  }
  return button;
}

// A reused button whose kind differs from the event now at its place is made again for
// that event's kind, so a wheel never shows on a scratch-card button.
void SideBars::SetActivityEntrances() {
  GameDataModule* model = GameCore::GameData();
  // With no model the count is 0: the first loop does not run and the second just hides buttons,
  // so model is not used while null.
  const int32_t count = model ? model->GetAllActivityCount() : 0;
  for (int32_t k = 0; k < count; ++k) {
    const ActivityGameType kind = model->GetCertainTypeFromIndex(k);
    const auto index = static_cast<size_t>(k);
    ActivityEntranceButton* existing =
        index < m_activityEntranceList.size() ? m_activityEntranceList[index].Get() : nullptr;
    if (existing != nullptr && existing->Kind() == kind)
      continue;
    ActivityEntranceButton* made = MakeButton(kind);
    if (made == nullptr)
      break;  // no template for this kind: no further buttons in this call
    // Earlier rounds left an entry at their place or ended the loop, so an index outside the list
    // equals its size and appending puts the button at k. From one wheel button and the events
    // scratch card, wheel: entry 0 is replaced, entry 1 appended.
    if (index < m_activityEntranceList.size()) {
      if (existing != nullptr) {
        // The new button takes the old one's place among the container's children, read before the
        // old one is destroyed.
        made->GetGameObject().SetSiblingIndex(existing->GetGameObject().GetSiblingIndex());
        engine::Destroy(existing->GetGameObject());
      }
      m_activityEntranceList[index] = made;
    } else {
      m_activityEntranceList.emplace_back(made);
    }
  }
  for (size_t k = 0; k < m_activityEntranceList.size(); ++k) {
    ActivityEntranceButton* button = m_activityEntranceList[k].Get();
    if (button == nullptr)
      continue;
    if (static_cast<int32_t>(k) < count) {
      button->SetActivity(model->GetCertainActivityFromIndex(static_cast<int32_t>(k)));
      button->GetGameObject().SetActive(true);
    } else {
      button->GetGameObject().SetActive(false);
    }
  }
}

void SideBars::RemoveActivityEntrances() {
  for (const auto& entry : m_activityEntranceList) {
    if (ActivityEntranceButton* button = entry.Get()) {
      button->GetGameObject().SetActive(false);
      button->RemoveActivity();
    }
  }
}

}  // namespace game
