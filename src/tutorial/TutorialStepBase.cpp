#include "src/tutorial/TutorialStepBase.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/UIController.h"

namespace game {

TutorialStepRegistry& TutorialStepBase::RegisteredTutorialSteps() {
  static TutorialStepRegistry registry;
  return registry;
}

void TutorialStepBase::ResetRegistryForTests() {
  RegisteredTutorialSteps().clear();
}

TutorialStepBase* TutorialStepBase::Find(TutorialType type, TutorialStep step) {
  const TutorialStepRegistry& registry = RegisteredTutorialSteps();
  const auto part = registry.find(type);
  if (part == registry.end())
    return nullptr;
  const auto entry = part->second.find(step);
  return entry == part->second.end() ? nullptr : entry->second.Get();
}

ui::EnumNameTable<TutorialType> TutorialStepBase::TypeNames() {
  return {{"None", TutorialType::None},
          {"CreateFirstBuilding", TutorialType::CreateFirstBuilding},
          {"NameChange", TutorialType::NameChange},
          {"SlotMachine", TutorialType::SlotMachine},
          {"Completed", TutorialType::Completed}};
}

ui::EnumNameTable<TutorialStep> TutorialStepBase::StepNames() {
  ui::EnumNameTable<TutorialStep> names{{"None", TutorialStep::None}};
  for (int32_t step = 1; step <= static_cast<int32_t>(TutorialStep::Step10); ++step)
    names.emplace_back("Step" + std::to_string(step), static_cast<TutorialStep>(step));
  return names;
}

void TutorialStepBase::Awake() {
  Register();
  m_rectTransform = &ui::RectOf(GetGameObject());
  m_imageComponent = GetGameObject().GetComponent<ui::Image>();
}

void TutorialStepBase::Start() {
  Init();
}

void TutorialStepBase::OnDestroy() {
  Unregister();
}

// The canvas point of the marker, in the world of the main camera.
ui::Vector2 TutorialStepBase::GetWorldPosition() {
  const ui::Vector2 position = ui::RectOf(GetGameObject()).GetWorldPosition();
  const UIController* controller = UIController::Instance();
  const ui::Camera* camera = controller ? controller->MainCamera() : nullptr;
  return camera ? camera->ScreenToWorldPoint(position) : position;
}

bool TutorialStepBase::IsRegistered() const {
  return m_tutorialType != TutorialType::None && Find(m_tutorialType, m_step) == this;
}

// The marker created last holds its slot.
void TutorialStepBase::Register() {
  if (m_tutorialType == TutorialType::None)
    return;
  RegisteredTutorialSteps()[m_tutorialType][m_step] = this;
}

// Only a slot that still names this marker is emptied: a newer marker of the same step,
// such as a reopened page's, keeps its entry when the older one goes. The part's map stays.
void TutorialStepBase::Unregister() {
  if (m_tutorialType == TutorialType::None)
    return;
  TutorialStepRegistry& registry = RegisteredTutorialSteps();
  const auto part = registry.find(m_tutorialType);
  if (part == registry.end())
    return;
  const auto entry = part->second.find(m_step);
  if (entry != part->second.end() && (entry->second.Get() == this || !entry->second))
    part->second.erase(entry);
}

}  // namespace game
