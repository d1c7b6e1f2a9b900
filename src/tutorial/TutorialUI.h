#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/UiMath.h"
#include "src/framework/FormatArg.h"
#include "src/tutorial/TutorialNPCAnimationType.h"
#include "src/tutorial/TutorialNPCIcon.h"

namespace ui {
class Button;
class CanvasGroup;
class ComponentRegistry;
class Image;
class RectTransform;
class TextLabel;
}  // namespace ui

namespace game {

class StyledText;
class TutorialStepBase;

// The tutorial's overlay over the whole play scene: a cover (black at 40 % or clear) that
// blocks taps or lets them through, a hint line, a highlighted copy of a marked control that
// forwards a tap to it, and the guide's dialog panel with its entrances, typewriter and exit.
// It decides nothing: the scripts say what to show, taps and dialog ends come back through
// their callbacks.
class TutorialUI : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  TutorialUI();

  // What OpenTutorial and CloseTutorial show and hide; everything below lies inside it.
  engine::Ref<engine::GameObject> m_overlayRoot;

  // Cover and hint line.
  engine::Ref<ui::Image> m_backgroundCover;
  engine::Ref<ui::Button> m_backgroundBtn;  // a tap skips the running dialog
  engine::Ref<ui::TextLabel> m_hintMessage;

  // Hint mask.
  engine::Ref<ui::RectTransform> m_hintTransform;
  engine::Ref<ui::RectTransform> m_interactArea;
  engine::Ref<ui::Image> m_interactAreaImage;  // copied children and layouts go on its object
  engine::Ref<StyledText> m_interactAreaText;
  engine::Ref<ui::Button> m_interactButton;
  engine::Ref<ui::Image> m_finger;  // with a CanvasGroup of its own
  engine::Ref<ui::Image> m_mainCircle;
  engine::Ref<ui::Image> m_subCircleTemplate;  // with a CanvasGroup of its own
  float m_fadeDuration = 1.0f;
  tween::AnimationCurve m_fadeEaseCurve;
  float m_moveDistance = 10.0f;
  int m_subCircleCount = 5;
  float m_delayCoefficient = 1.0f;
  tween::AnimationCurve m_shrinkCurve;
  float m_circleMaxSize = 3.0f;
  float m_circleMinSize = 1.0f;

  // The guide's panel.
  engine::Ref<ui::CanvasGroup> m_npcCanvas;
  engine::Ref<ui::Image> m_npcImage;
  std::vector<std::shared_ptr<const render::Sprite>> m_npc;  // by TutorialNPCIcon
  engine::Ref<ui::CanvasGroup> m_npcTextArea;
  engine::Ref<ui::RectTransform> m_npcTextAreaRect;
  engine::Ref<ui::TextLabel> m_npcName;
  engine::Ref<ui::TextLabel> m_npcDialog;
  float m_iconYpos = -13.0f;
  float m_dialogPanelHeight = 140.0f;
  float m_dialogPanelMinHeight = 80.0f;
  float m_enterDuration = 1.0f;
  float m_characterDelayTime = 0.05f;  // 0 or less: the whole text at once

  // Defaults.
  float m_defualtYValue = 0.7f;
  ui::Color m_defaultTextColor = ui::Color::White();
  ui::Color m_defaultAlphaZero{1.0f, 1.0f, 1.0f, 0.0f};
  ui::Color m_defaultAlphzZeroBG{0.0f, 0.0f, 0.0f, 0.0f};
  ui::Color m_defaultBlackBG{0.0f, 0.0f, 0.0f, 0.4f};

  // The marked control's action and the script's callback of the hint on screen.
  std::function<void()> OnInteract;
  std::function<void()> OnInteracted;

  void OpenTutorial();
  void CloseTutorial();
  void OpenInteractable();
  void CloseInteractable();
  void SetDefaultBlackBackground();
  void SetDefaultBackground();

  // A copy of `step`'s control at its place above the cover, with the finger and circles;
  // a tap on it runs the control's action, hides the hint and then runs `onClicked`.
  void ShowHintMask(TutorialStepBase* step, std::function<void()> onClicked, bool showBlack,
                    bool duplicateChildren);

  // The hint line; "^" keys are translated, other pieces stand as they are.
  void SetStringKey(const std::string& key);
  void SetStringKey(const std::string& key, std::vector<FormatArg> args);
  void SetStringKeys(const std::vector<std::string>& keys);
  void SetStringKeys(const std::vector<std::string>& keys, std::vector<FormatArg> args);
  // Where the hint line sits: a fraction of the screen's height from its bottom.
  void SetDefaultText();
  void SetCustomText(float yPos);

  // Plays a dialog (entrance, text, a pause, optionally a fade-out) and then runs
  // `completeAction`; a tap on the catching cover cuts it short and runs it at once.
  void ShowNPCDialog(TutorialNPCIcon npc, TutorialNPCAnimationType enterType, bool autoFadeOut,
                     std::function<void()> completeAction, std::string nameKey,
                     std::vector<std::string> dialogKeys);
  // Shows a dialog at once; with `hasFadeOut` its exit `leaveType` then plays.
  void ShowNPCDialogDirect(TutorialNPCIcon npc, bool hasFadeOut, TutorialNPCAnimationType leaveType,
                           std::string nameKey, std::vector<std::string> dialogKeys);
  void ClearNPCDialog();

  bool IsOpen() const;
  bool IsInteractable() const { return m_interactable; }
  bool IsHintShown() const { return m_hintShown; }
  bool InDialogSequence() const { return m_inDialogSequence; }
  const std::vector<engine::Ref<ui::Image>>& SubCircles() const { return m_subCircles; }
  size_t CreatedObjectCount() const { return m_createdObject.size(); }
  size_t AddedComponentCount() const { return m_addedComponents.size(); }
  float DefaultAnchorX() const { return m_defualtAnchorX; }
  float DefaultAnchorY() const { return m_defaultAnchorY; }
  // The seconds of one cycle of the hint animation.
  float HintCycleDuration() const;
  // Where ripple `index` of `count` starts in a cycle.
  static float RippleStart(size_t index, size_t count, float circleDuration);

  // The guide's pictures by catalogue address, in TutorialNPCIcon order.
  void SetNPCSpriteAddresses(std::vector<std::string> addresses);
  const std::vector<std::string>& NPCSpriteAddresses() const { return m_npcAddresses; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlaceHintLine(float yPos);
  float ScreenHeightInCanvasUnits() const;

  void CopyImage(ui::Image* source);
  void ClearImageCopy();
  void DuplicateContents(const engine::GameObject& source);
  void OnInteractClicked();
  void HideHintMask();

  void StartHintAnimation();
  void SyncSubCircles();
  void ResetCircles();
  void SetFinger(float v);
  void SetCircle(ui::Image* circle, float x, bool withAlpha);

  void KillDialogSequence();
  void ResetNPCPanel(TutorialNPCAnimationType type);
  void SetNPCAndName(TutorialNPCIcon npc, const std::string& nameKey);
  void SetDialogText(std::string text);
  void ShowTypedLength(float length);
  void SetPicturePosition(float x);
  void SetPanelHeight(float height);
  float PictureWidth() const;
  void SetNPCAlphas(float picture, float panel);
  void OnBackgroundClicked();

  static std::string BuildDialogText(const std::vector<std::string>& dialogKeys);

  float m_defualtAnchorX = 0.0f;
  float m_defaultAnchorY = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> m_createdObject;
  std::vector<engine::Ref<engine::Component>> m_addedComponents;
  std::vector<engine::Ref<ui::Image>> m_subCircles;
  tween::Tween m_hintSequence;
  tween::Tween m_dialogSequence;
  bool m_inDialogSequence = false;
  std::function<void()> m_dialogFinish;  // the completion a skip runs at once

  std::string m_dialogText;
  std::vector<size_t> m_codePointEnds;  // byte end of each code point of m_dialogText
  size_t m_shownCodePoints = 0;
  bool m_interactable = true;
  bool m_hintShown = false;
  int32_t m_shownIcon = -1;
  std::vector<std::string> m_npcAddresses;
  uint64_t m_spriteGeneration = 0;
  engine::Event<>::Id m_interactListener = 0;
  engine::Event<>::Id m_backgroundListener = 0;
};

}  // namespace game
