#pragma once

#include <functional>
#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TemplateValueCodec.h"
#include "platform/ui/UiMath.h"
#include "src/tutorial/TutorialStep.h"
#include "src/tutorial/TutorialType.h"

namespace ui {
class Image;
class RectTransform;
}  // namespace ui

namespace game {

class TutorialStepBase;

// The markers of one tutorial part by step; a destroyed marker reads as absent.
using TutorialStepMap = std::map<TutorialStep, engine::Ref<TutorialStepBase>>;
// Every part that has ever had a marker. Entries are never erased, so references to an
// inner map stay valid for the whole run (std::map never moves its nodes).
using TutorialStepRegistry = std::map<TutorialType, TutorialStepMap>;

// Names the control on its own object as step `m_step` of tutorial part `m_tutorialType`
// while that object exists, and runs the control's action for the tutorial. The scripts
// find controls only through the registry, and only when a scripted state starts: markers
// of dialog pages register when their page is created.
class TutorialStepBase : public engine::Component {
 public:
  using Action = std::function<void()>;

  static TutorialStepRegistry& RegisteredTutorialSteps();
  // Empties the registry; for tests, which start each case from a fresh run.
  static void ResetRegistryForTests();
  // The registered marker of a part's step, or nullptr.
  static TutorialStepBase* Find(TutorialType type, TutorialStep step);

  TutorialType m_tutorialType = TutorialType::None;  // None: never registered
  TutorialStep m_step = TutorialStep::None;

  virtual void Init() {}
  // Works the control from code.
  virtual void Invoke() {}
  // A fresh callback that drives the control, reading it when it runs; empty when the
  // marker has nothing to drive.
  virtual Action GetAction() { return {}; }
  virtual ui::Vector2 GetWorldPosition();
  virtual ui::RectTransform* GetRectTransform() { return m_rectTransform.Get(); }
  virtual ui::Image* GetImageComponent() { return m_imageComponent.Get(); }
  // A listener that runs `callback` once, at the control's next press.
  virtual void AddListener(Action callback) { (void)callback; }

  bool IsRegistered() const;
  // Takes the marker's slot back from a newer marker of the same step: for a control that is
  // shown again while another one of its step was created meanwhile.
  void Reclaim() { Register(); }

 protected:
  // The properties every marker kind takes in templates.
  template <class T>
  static ui::ComponentDeclaration<T> DeclareCommon(ui::ComponentDeclaration<T> declaration) {
    declaration.EnumField("tutorialType", TypeNames(), &TutorialStepBase::m_tutorialType)
        .EnumField("step", StepNames(), &TutorialStepBase::m_step);
    return declaration;
  }

  void Awake() final;
  void Start() final;
  void OnDestroy() final;

  engine::Ref<ui::RectTransform> m_rectTransform;
  engine::Ref<ui::Image> m_imageComponent;

 private:
  static ui::EnumNameTable<TutorialType> TypeNames();
  static ui::EnumNameTable<TutorialStep> StepNames();

  void Register();
  void Unregister();
};

}  // namespace game
