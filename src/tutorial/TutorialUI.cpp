/*
 * Runs the tutorial overlay: a hint mask that lays a tappable picture of a marked control over the
 * screen, and a guide's dialog with picture, name and typed text. ShowHintMask stores the
 * control's action and the caller's callback; a tap runs the first, takes the mask down, then runs
 * the second. A dialog is a tween sequence whose ending waits in m_dialogFinish, so either the
 * sequence's end or a background tap can run it, once. Starting a new dialog drops the old ending
 * unrun. Awake connects the taps and records the finger's resting place, so it has to come before
 * the first hint.
 */
#include "src/tutorial/TutorialUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateBindings.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/VisualCopy.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/StyledText.h"
#include "src/framework/UIController.h"
#include "src/tutorial/TutorialStepBase.h"

namespace game {

namespace {

// Waits used by ShowNPCDialog: 0.3 before typing starts, or 1.0 in place of typing when the text
// appears whole. The 2.0 follows in both cases, so an untyped text stands for 3.0 after the
// entrance.
constexpr float kTypewriterPause = 0.3f;
constexpr float kWholeTextPause = 1.0f;
constexpr float kReadingPause = 2.0f;
// The name in square brackets, in orange; the name label draws colour tags.
constexpr const char* kNameFormat = "<color=#F67B10>[{0}]</color>";

// Null for a missing image; callers test the result too, so a finger or circle without a group
// still moves or scales and just does not fade.
ui::CanvasGroup* GroupOf(const ui::Image* image) {
  return image ? image->GetGameObject().GetComponent<ui::CanvasGroup>() : nullptr;
}

// Byte end of every code point; a stray continuation byte counts as a code point of its own.
std::vector<size_t> CodePointEnds(const std::string& text) {
  // For "aé", bytes 61 C3 A9, the ends are 1 and 3. Cutting well-formed text at one of these ends
  // cannot split a character.
  std::vector<size_t> ends;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    // The lead byte tells the length: 0xC3 is at least 0xC0 but below 0xE0, so its code point
    // takes 2 bytes.
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    // The clamp keeps a text that breaks off inside a character within bounds: a lone 0xE2 as the
    // whole text gives the end 1, not 3.
    i = std::min(text.size(), i + length);
    ends.push_back(i);
  }
  return ends;
}

// Adds a layout group of the source's kind to the target and records it in `added`, from which
// HideHintMask later destroys it. A component of another kind adds nothing, so the caller can pass
// in whatever the control carries.
void CopyLayoutGroup(const engine::Component& source, engine::GameObject& target,
                     std::vector<engine::Ref<engine::Component>>& added) {
  // Spacing stays the new group's own: only margins, alignment and child sizing carry over.
  auto copySettings = [](const ui::HorizontalOrVerticalLayoutGroup& from,
                         ui::HorizontalOrVerticalLayoutGroup& to) {
    to.SetPadding(from.GetPadding());
    to.SetChildAlignment(from.GetChildAlignment());
    to.SetChildForceExpandWidth(from.GetChildForceExpandWidth());
    to.SetChildForceExpandHeight(from.GetChildForceExpandHeight());
    to.SetChildControlWidth(from.GetChildControlWidth());
    to.SetChildControlHeight(from.GetChildControlHeight());
  };
  if (const auto* horizontal = dynamic_cast<const ui::HorizontalLayoutGroup*>(&source)) {
    auto& group = target.AddComponent<ui::HorizontalLayoutGroup>();
    copySettings(*horizontal, group);
    added.emplace_back(&group);
  } else if (const auto* vertical = dynamic_cast<const ui::VerticalLayoutGroup*>(&source)) {
    auto& group = target.AddComponent<ui::VerticalLayoutGroup>();
    copySettings(*vertical, group);
    added.emplace_back(&group);
  } else if (dynamic_cast<const ui::GridLayoutGroup*>(&source) != nullptr) {
    added.emplace_back(&target.AddComponent<ui::GridLayoutGroup>());
  }
}

}  // namespace

// The strings are the names that tie template values to members, odd spellings included, so
// renaming a member must not change its string. m_npc goes through a property because templates
// hold sprite addresses while the member holds loaded sprites; setting it starts the loads.
void TutorialUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TutorialUI>("TutorialUI")
      .Reference("m_overlayRoot", &TutorialUI::m_overlayRoot)
      .Reference("m_backgroundCover", &TutorialUI::m_backgroundCover)
      .Reference("m_backgroundBtn", &TutorialUI::m_backgroundBtn)
      .Reference("m_hintMessage", &TutorialUI::m_hintMessage)
      .Reference("m_hintTransform", &TutorialUI::m_hintTransform)
      .Reference("m_interactArea", &TutorialUI::m_interactArea)
      .Reference("m_interactAreaImage", &TutorialUI::m_interactAreaImage)
      .Reference("m_interactAreaText", &TutorialUI::m_interactAreaText)
      .Reference("m_interactButton", &TutorialUI::m_interactButton)
      .Reference("m_finger", &TutorialUI::m_finger)
      .Reference("m_mainCircle", &TutorialUI::m_mainCircle)
      .Reference("m_subCircleTemplate", &TutorialUI::m_subCircleTemplate)
      .Field("m_fadeDuration", &TutorialUI::m_fadeDuration)
      .Field("m_moveDistance", &TutorialUI::m_moveDistance)
      .Field("m_subCircleCount", &TutorialUI::m_subCircleCount)
      .Field("m_delayCoefficient", &TutorialUI::m_delayCoefficient)
      .Field("m_circleMaxSize", &TutorialUI::m_circleMaxSize)
      .Field("m_circleMinSize", &TutorialUI::m_circleMinSize)
      .Reference("m_npcCanvas", &TutorialUI::m_npcCanvas)
      .Reference("m_npcImage", &TutorialUI::m_npcImage)
      .Property<std::vector<std::string>>(
          "m_npc", [](const TutorialUI& ui) { return ui.NPCSpriteAddresses(); },
          [](TutorialUI& ui, const std::vector<std::string>& v) { ui.SetNPCSpriteAddresses(v); },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Reference("m_npcTextArea", &TutorialUI::m_npcTextArea)
      .Reference("m_npcTextAreaRect", &TutorialUI::m_npcTextAreaRect)
      .Reference("m_npcName", &TutorialUI::m_npcName)
      .Reference("m_npcDialog", &TutorialUI::m_npcDialog)
      .Field("m_iconYpos", &TutorialUI::m_iconYpos)
      .Field("m_dialogPanelHeight", &TutorialUI::m_dialogPanelHeight)
      .Field("m_dialogPanelMinHeight", &TutorialUI::m_dialogPanelMinHeight)
      .Field("m_enterDuration", &TutorialUI::m_enterDuration)
      .Field("m_characterDelayTime", &TutorialUI::m_characterDelayTime)
      .Field("m_defualtYValue", &TutorialUI::m_defualtYValue)
      .Field("m_defaultTextColor", &TutorialUI::m_defaultTextColor)
      .Field("m_defaultAlphaZero", &TutorialUI::m_defaultAlphaZero)
      .Field("m_defaultAlphzZeroBG", &TutorialUI::m_defaultAlphzZeroBG)
      .Field("m_defaultBlackBG", &TutorialUI::m_defaultBlackBG);
}

// Both curves run from 0 to 1: the eased one drives the finger, the linear one the circles.
TutorialUI::TutorialUI()
    : m_fadeEaseCurve(tween::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f)),
      m_shrinkCurve(tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)) {}

void TutorialUI::Awake() {
  if (ui::TextLabel* name = m_npcName.Get())
    name->SetText("");
  // SetFinger offsets from this position, so it has to be read before an animation moves the
  // finger.
  if (ui::Image* finger = m_finger.Get()) {
    const ui::Vector2 anchor = finger->GetRectTransform().GetAnchoredPosition();
    m_defualtAnchorX = anchor.x;
    m_defaultAnchorY = anchor.y;
  }
  if (ui::Button* button = m_interactButton.Get())
    m_interactListener = button->onClick.Add(this, [this] { OnInteractClicked(); });
  if (ui::Button* button = m_backgroundBtn.Get())
    m_backgroundListener = button->onClick.Add(this, [this] { OnBackgroundClicked(); });
  // The template circle is itself the first sub-circle; SyncSubCircles counts it towards the
  // wanted number.
  m_subCircles.clear();
  if (m_subCircleTemplate)
    m_subCircles.emplace_back(m_subCircleTemplate);
  // The mask stays hidden until ShowHintMask has filled it.
  if (ui::RectTransform* hint = m_hintTransform.Get())
    hint->GetGameObject().SetActive(false);
}

// The listeners and tween callbacks capture this object, so they are disconnected here. Killing
// with false skips completion, which keeps a dialog's callback from running during teardown.
void TutorialUI::OnDestroy() {
  if (ui::Button* button = m_interactButton.Get())
    button->onClick.Remove(m_interactListener);
  if (ui::Button* button = m_backgroundBtn.Get())
    button->onClick.Remove(m_backgroundListener);
  m_hintSequence.Kill(false);
  m_dialogSequence.Kill(false);
}

// ---- the whole overlay and its cover ----

void TutorialUI::OpenTutorial() {
  if (engine::GameObject* root = m_overlayRoot.Get())
    root->SetActive(true);
}

void TutorialUI::CloseTutorial() {
  if (engine::GameObject* root = m_overlayRoot.Get())
    root->SetActive(false);
}

// An overlay without a root counts as closed, and so does one whose root is switched on under an
// inactive parent.
bool TutorialUI::IsOpen() const {
  const engine::GameObject* root = m_overlayRoot.Get();
  return root != nullptr && root->ActiveInHierarchy();
}

// Lets background taps end a running dialog. The flag is kept besides the widget settings because
// OnBackgroundClicked tests it as well.
void TutorialUI::OpenInteractable() {
  m_interactable = true;
  if (ui::Image* cover = m_backgroundCover.Get())
    cover->SetRaycastTarget(true);
  if (ui::Button* button = m_backgroundBtn.Get())
    button->interactable = true;
}

// A running dialog goes on playing; it just can no longer be cut short by a tap.
void TutorialUI::CloseInteractable() {
  m_interactable = false;
  if (ui::Image* cover = m_backgroundCover.Get())
    cover->SetRaycastTarget(false);
  if (ui::Button* button = m_backgroundBtn.Get())
    button->interactable = false;
}

// Changes the cover's colour alone. Whether the cover takes taps is decided separately by
// OpenInteractable and CloseInteractable.
void TutorialUI::SetDefaultBlackBackground() {
  if (ui::Image* cover = m_backgroundCover.Get())
    cover->SetColor(m_defaultBlackBG);
}

void TutorialUI::SetDefaultBackground() {
  if (ui::Image* cover = m_backgroundCover.Get())
    cover->SetColor(m_defaultAlphzZeroBG);
}

// ---- the hint line ----

void TutorialUI::SetStringKey(const std::string& key) {
  Extension::SetKey(m_hintMessage.Get(), key);
}

void TutorialUI::SetStringKey(const std::string& key, std::vector<FormatArg> args) {
  Extension::SetKey(m_hintMessage.Get(), key, std::move(args));
}

void TutorialUI::SetStringKeys(const std::vector<std::string>& keys) {
  Extension::SetKeys(m_hintMessage.Get(), keys);
}

void TutorialUI::SetStringKeys(const std::vector<std::string>& keys, std::vector<FormatArg> args) {
  Extension::SetKeys(m_hintMessage.Get(), keys, std::move(args));
}

// Moves the hint line back to its standard height and resets its colour; the text stays as it is.
void TutorialUI::SetDefaultText() {
  PlaceHintLine(m_defualtYValue);
}

// yPos is a fraction of the screen height, not a distance: 0 is the anchor's own level and 1 a
// full screen height from it.
void TutorialUI::SetCustomText(float yPos) {
  PlaceHintLine(yPos);
}

// Divides the pixel height by the canvas scale: 1920 pixels at scale 2 give 960 units. The
// controller's canvas is preferred, then one above this object; with neither, the scale counts as
// 1. Without a UI system the height is 0, which puts the hint line at y 0.
float TutorialUI::ScreenHeightInCanvasUnits() const {
  const ui::UiSystem* system = ui::UiSystem::TryCurrent();
  const float pixels = system ? system->ScreenSize().y : 0.0f;
  const UIController* controller = UIController::Instance();
  const ui::Canvas* canvas = controller ? controller->UiCanvas() : nullptr;
  if (canvas == nullptr)
    canvas = GetGameObject().GetComponentInParent<ui::Canvas>();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // A scale of zero or less cannot be divided by, so the pixel height is returned unscaled.
  return scale > 0.0f ? pixels / scale : pixels;
}

void TutorialUI::PlaceHintLine(float yPos) {
  ui::TextLabel* line = m_hintMessage.Get();
  if (line == nullptr)
    return;
  // Out-of-range values are pulled to the nearest edge. On a screen 960 units high, 0.25 places
  // the line at 240 and 1.5 at 960.
  const float fraction = std::clamp(yPos, 0.0f, 1.0f);
  ui::RectTransform& rect = line->GetRectTransform();
  rect.SetAnchoredPosition({rect.GetAnchoredPosition().x, fraction * ScreenHeightInCanvasUnits()});
  line->SetColor(m_defaultTextColor);
}

// ---- the hint mask ----

void TutorialUI::ShowHintMask(TutorialStepBase* step, std::function<void()> onClicked,
                              bool showBlack, bool duplicateChildren) {
  // The cover's colour is set before the checks below, so it changes even when the hint is
  // refused.
  if (showBlack)
    SetDefaultBlackBackground();
  else
    SetDefaultBackground();
  ui::RectTransform* hint = m_hintTransform.Get();
  ui::RectTransform* area = m_interactArea.Get();
  // A refused hint leaves the mask, the stored actions and m_hintShown as they were, and onClicked
  // is not run.
  if (step == nullptr || hint == nullptr || area == nullptr) {
    engine::Log::Error(step == nullptr ? "tutorial overlay: a hint without a marked control"
                                       : "tutorial overlay: the hint mask has no widgets");
    return;
  }
  // The tappable area takes the control's pivot as well as its size, so that one shared position
  // lines the two up. Without a source rect the area keeps its previous shape.
  if (const ui::RectTransform* source = step->GetRectTransform()) {
    area->SetPivot(source->GetPivot());
    area->SetSizeDelta(source->GetSize());
  }
  const ui::Vector2 world = step->GetWorldPosition();
  const UIController* controller = UIController::Instance();
  const ui::Camera* camera = controller ? controller->MainCamera() : nullptr;
  // The mask is placed in screen coordinates, hence the conversion; with no controller or camera
  // the world position is used unchanged.
  hint->SetWorldPosition(camera ? camera->WorldToScreenPoint(world) : world);

  // Comes after the area is sized: for a control without an image, the cleared copy takes its size
  // from the area.
  CopyImage(step->GetImageComponent());
  // DuplicateContents dereferences the area image without a check of its own, so the test belongs
  // here.
  if (duplicateChildren && m_interactAreaImage)
    DuplicateContents(step->GetGameObject());

  // The action is fetched now but run at the tap, so the control's own behaviour waits for the
  // player.
  OnInteract = step->GetAction();
  OnInteracted = std::move(onClicked);
  // Puts the finger and circles into their starting pose before the mask becomes visible.
  StartHintAnimation();
  hint->GetGameObject().SetActive(true);
  m_hintShown = true;
}

// Copies the look of the source onto the mask's image, fill settings included, so a partly filled
// or sliced picture looks the same there. A null source clears the copy, so the previous control's
// picture does not linger.
void TutorialUI::CopyImage(ui::Image* source) {
  ui::Image* copy = m_interactAreaImage.Get();
  if (copy == nullptr)
    return;
  if (source == nullptr) {
    ClearImageCopy();
    return;
  }
  copy->SetSprite(source->GetSprite());
  copy->SetColor(source->GetColor());
  copy->SetType(source->GetType());
  copy->SetFillMethod(source->GetFillMethod());
  copy->SetFillAmount(source->GetFillAmount());
  copy->SetFillOrigin(source->GetFillOrigin());
  copy->SetFillClockwise(source->IsFillClockwise());
  copy->SetPixelsPerUnitMultiplier(source->GetPixelsPerUnitMultiplier());
  copy->SetPreserveAspect(source->GetPreserveAspect());
  copy->GetRectTransform().SetSizeDelta(source->GetRectTransform().GetSize());
}

// Removes the sprite and gives the image the area's size, so that copied children are laid out in
// a rect as large as the control.
void TutorialUI::ClearImageCopy() {
  ui::Image* copy = m_interactAreaImage.Get();
  if (copy == nullptr)
    return;
  copy->SetSprite(nullptr);
  copy->SetColor(m_defaultAlphaZero);
  if (const ui::RectTransform* area = m_interactArea.Get())
    copy->GetRectTransform().SetSizeDelta(area->GetSizeDelta());
}

// Rebuilds the control's contents under the mask's image: first its layout groups, then its live
// children. What is added is recorded in m_addedComponents and m_createdObject, because the image
// itself is reused by later hints and must be emptied again. Needs a live m_interactAreaImage.
void TutorialUI::DuplicateContents(const engine::GameObject& source) {
  engine::GameObject& target = m_interactAreaImage->GetGameObject();
  for (size_t i = 0; i < source.ComponentCount(); ++i) {
    const engine::Component& component = source.GetComponentAt(i);
    if (component.IsAlive())
      CopyLayoutGroup(component, target, m_addedComponents);
  }
  // Visual copies only: a copied marker, listener or subscription would act as the real one.
  for (size_t i = 0; i < source.ChildCount(); ++i) {
    const engine::GameObject& child = source.GetChild(i);
    if (child.IsAlive())
      m_createdObject.emplace_back(&ui::VisualCopy::Copy(child, target));
  }
}

void TutorialUI::OnInteractClicked() {
  // A tap that arrives after the mask was hidden is dropped, even if actions are still stored.
  if (!m_hintShown)
    return;
  // Moved to a local and cleared before the call, so the action cannot run twice. The explicit
  // null is needed because a moved-from std::function has an unspecified value.
  std::function<void()> action = std::move(OnInteract);
  OnInteract = nullptr;
  if (action)
    action();
  // The mask comes down before the caller's callback, not after it: the callback may show the next
  // hint, which a later hide would tear down.
  HideHintMask();
  std::function<void()> after = std::move(OnInteracted);
  OnInteracted = nullptr;
  if (after)
    after();
}

// Returns the mask to its empty state: animation stopped, picture and text cleared, cover and hint
// line back to their defaults, copied contents destroyed. It does not run the stored actions, so
// script code can also use it to withdraw a hint.
void TutorialUI::HideHintMask() {
  m_hintSequence.Kill(false);
  m_hintSequence = {};
  ClearImageCopy();
  if (StyledText* text = m_interactAreaText.Get())
    text->GetGameObject().SetActive(false);
  if (ui::TextLabel* line = m_hintMessage.Get())
    line->SetText("");
  PlaceHintLine(m_defualtYValue);
  SetDefaultBackground();
  // These are the contents DuplicateContents added; left in place, they would show up inside the
  // next hint.
  for (auto& object : m_createdObject)
    engine::Destroy(object.Get());
  m_createdObject.clear();
  for (auto& component : m_addedComponents)
    engine::Destroy(component.Get());
  m_addedComponents.clear();
  if (ui::RectTransform* hint = m_hintTransform.Get())
    hint->GetGameObject().SetActive(false);
  m_hintShown = false;
}

// ---- the finger and the circles ----

float TutorialUI::HintCycleDuration() const {
  // The cycle must fit both the finger, which takes m_fadeDuration, and the circles, which take
  // that times the coefficient. A fade of 1 with coefficient 1.5 gives 1.5; with coefficient 0.5
  // it stays 1.
  return std::max(m_fadeDuration, m_fadeDuration * m_delayCoefficient);
}

float TutorialUI::RippleStart(size_t index, size_t count, float circleDuration) {
  // Spreads the starts evenly over the first quarter of the circle's run. Four circles and a
  // duration of 1.6 start at 0.1, 0.2, 0.3 and 0.4. A count of zero returns 0 instead of dividing
  // by it.
  return count == 0
             ? 0.0f
             : static_cast<float>(index + 1) * circleDuration / (4.0f * static_cast<float>(count));
}

// Brings the list to the configured number of circles, with the template first, adding copies or
// destroying surplus ones. Running it at each hint start picks up a changed template or count.
void TutorialUI::SyncSubCircles() {
  ui::Image* circleTemplate = m_subCircleTemplate.Get();
  if (circleTemplate == nullptr)
    return;
  // Dead references go first, or they would count towards the wanted number.
  std::erase_if(m_subCircles, [](const engine::Ref<ui::Image>& circle) { return !circle; });
  if (m_subCircles.empty() || m_subCircles.front().Get() != circleTemplate)
    m_subCircles.insert(m_subCircles.begin(), circleTemplate);
  // At least one entry is kept, even for a count of zero or below, so that the template stays in
  // the list and cannot be destroyed by the shrinking loop.
  const size_t wanted = static_cast<size_t>(std::max(1, m_subCircleCount));
  engine::GameObject* parent = circleTemplate->GetGameObject().GetParent();
  // Copies need a parent to live under; a template without one is used alone.
  while (m_subCircles.size() < wanted && parent != nullptr) {
    engine::GameObject& copy = ui::VisualCopy::Copy(circleTemplate->GetGameObject(), *parent);
    m_subCircles.emplace_back(copy.GetComponent<ui::Image>());
  }
  // Shrinks from the back, which spares the template at the front.
  while (m_subCircles.size() > wanted) {
    if (ui::Image* last = m_subCircles.back().Get())
      engine::Destroy(&last->GetGameObject());
    m_subCircles.pop_back();
  }
}

// Maps v from 0 to 1 onto the finger's movement and alpha together: unseen at its resting place
// for 0, fully shown and m_moveDistance away on both axes for 1. From (100, 50) with distance 20,
// v 0.5 gives (90, 60).
void TutorialUI::SetFinger(float v) {
  ui::Image* finger = m_finger.Get();
  if (finger == nullptr)
    return;
  finger->GetRectTransform().SetAnchoredPosition(
      {m_defualtAnchorX - v * m_moveDistance, m_defaultAnchorY + v * m_moveDistance});
  if (ui::CanvasGroup* group = GroupOf(finger))
    group->SetAlpha(v);
}

// Shrinks the circle as x grows: with sizes 2 and 1, x 0 gives scale 2, 0.25 gives 1.75 and 1
// gives 1. Sub-circles also take x as alpha, so they appear while shrinking; the main circle keeps
// its alpha.
void TutorialUI::SetCircle(ui::Image* circle, float x, bool withAlpha) {
  if (circle == nullptr)
    return;
  const float scale = m_circleMaxSize - (m_circleMaxSize - m_circleMinSize) * x;
  circle->GetRectTransform().SetLocalScale({scale, scale});
  if (!withAlpha)
    return;
  if (ui::CanvasGroup* group = GroupOf(circle))
    group->SetAlpha(x);
}

// At x 0 a circle has its largest size and alpha 0, so it stays unseen until its own tween starts.
void TutorialUI::ResetCircles() {
  for (const auto& circle : m_subCircles)
    SetCircle(circle.Get(), 0.0f, true);
}

void TutorialUI::StartHintAnimation() {
  // The earlier loop has to stop first, or two sequences would drive the same finger and circles.
  m_hintSequence.Kill(false);
  SyncSubCircles();
  ResetCircles();
  SetFinger(0.0f);
  SetCircle(m_mainCircle.Get(), 0.0f, false);
  const float circleDuration = m_fadeDuration * m_delayCoefficient;
  if (HintCycleDuration() <= 0.0f)
    return;  // a cycle of no length would loop for ever within one frame

  tween::Sequence cycle = tween::Sequence::Create();
  // Repeated at the start of each loop. Sub-circles start later than 0, and without this they
  // would stand there small and opaque from the last round until their tweens begin.
  cycle.InsertCallback(0.0f, {this, [this] { ResetCircles(); }});
  cycle.Insert(0.0f, tween::DoValue(0.0f, 1.0f, m_fadeDuration, [this](float v) {
                       SetFinger(v);
                     }).SetEase(m_fadeEaseCurve));
  cycle.Insert(0.0f, tween::DoValue(0.0f, 1.0f, circleDuration, [this](float s) {
                       SetCircle(m_mainCircle.Get(), s, false);
                     }).SetEase(m_shrinkCurve));
  // The list still holds the template when the count is zero, so its size alone would animate one
  // unwanted circle.
  if (m_subCircleCount > 0) {
    const size_t count = m_subCircles.size();
    for (size_t i = 0; i < count; ++i) {
      const float start = RippleStart(i, count, circleDuration);
      engine::Ref<ui::Image> circle = m_subCircles[i];
      // Later circles get shorter tweens, so they all finish together. With a duration of 1.6, a
      // circle starting at 0.1 runs for 1.5 and one starting at 0.4 for 1.2. The Ref covers a
      // circle destroyed while the loop runs.
      cycle.Insert(start,
                   tween::DoValue(0.0f, 1.0f, circleDuration - start, [this, circle](float x) {
                     SetCircle(circle.Get(), x, true);
                   }).SetEase(m_shrinkCurve));
    }
  }
  // A sequence lasts as long as its longest part; this marks the cycle's end.
  cycle.InsertCallback(HintCycleDuration(), [] {});
  // The callbacks use this object, so the endless loop is linked to it.
  cycle.SetLoops(-1, tween::LoopType::Restart).SetLink(*this);
  m_hintSequence = cycle;
}

// ---- the guide's dialog ----

void TutorialUI::SetNPCSpriteAddresses(std::vector<std::string> addresses) {
  // Slots are indexed by the number of the guide's picture, so the list gets its full length at
  // once and loads fill it in whatever order they finish.
  m_npcAddresses = std::move(addresses);
  m_npc.assign(m_npcAddresses.size(), nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  // Each load remembers the generation it was started in, so a late result for an earlier address
  // list is dropped instead of landing in the new one.
  const uint64_t generation = ++m_spriteGeneration;
  for (size_t i = 0; i < m_npcAddresses.size(); ++i) {
    // An empty address keeps its null slot, so the pictures after it stay at their numbers.
    if (m_npcAddresses[i].empty())
      continue;
    sprites->TryGetSprite(m_npcAddresses[i],
                          {this, [this, generation, i](std::shared_ptr<const render::Sprite> s) {
                             if (generation != m_spriteGeneration || i >= m_npc.size())
                               return;
                             m_npc[i] = std::move(s);
                             // The dialog may already be showing this number without a sprite; the
                             // picture is then filled in as soon as it arrives.
                             if (m_shownIcon == static_cast<int32_t>(i) && m_npcImage)
                               m_npcImage->SetSprite(m_npc[i]);
                           }});
  }
}

// Adds a space after each part, the last included: parts "Hi" and "there" give "Hi there ", whose
// final space also counts as a typed character.
std::string TutorialUI::BuildDialogText(const std::vector<std::string>& dialogKeys) {
  std::string text;
  for (const std::string& key : dialogKeys) {
    text += Extension::Translate(key);
    text += ' ';
  }
  return text;
}

void TutorialUI::KillDialogSequence() {
  // A newer dialog replaces a running one without its completion, which would otherwise
  // end a later script state.
  m_dialogSequence.Kill(false);
  m_dialogSequence = {};
  m_dialogFinish = nullptr;
  m_inDialogSequence = false;
}

// Used as the slide distance; 0 without a picture, so slides then have nowhere to go.
float TutorialUI::PictureWidth() const {
  const ui::Image* picture = m_npcImage.Get();
  return picture ? picture->GetRectTransform().GetSize().x : 0.0f;
}

// Sets x alone; the height is forced to m_iconYpos whatever the template placed there.
void TutorialUI::SetPicturePosition(float x) {
  if (ui::Image* picture = m_npcImage.Get())
    picture->GetRectTransform().SetAnchoredPosition({x, m_iconYpos});
}

void TutorialUI::SetPanelHeight(float height) {
  if (ui::RectTransform* panel = m_npcTextAreaRect.Get())
    panel->SetSizeWithCurrentAnchors(ui::Axis::Vertical, height);
}

void TutorialUI::SetNPCAlphas(float picture, float panel) {
  if (ui::CanvasGroup* group = m_npcCanvas.Get())
    group->SetAlpha(picture);
  if (ui::CanvasGroup* group = m_npcTextArea.Get())
    group->SetAlpha(panel);
}

// Puts the panel into the pose from which the given kind of animation starts, undoing whatever an
// interrupted dialog left. A slide-in starts with the picture one width to the left and the panel
// unseen, and a fade-in with both unseen. The remaining kinds start fully shown, which is also
// where a slide-out begins.
void TutorialUI::ResetNPCPanel(TutorialNPCAnimationType type) {
  SetDialogText("");
  // A slide-out shrinks the panel and hides the name, so both are restored here for the next
  // dialog.
  SetPanelHeight(m_dialogPanelHeight);
  if (ui::TextLabel* name = m_npcName.Get())
    name->GetGameObject().SetActive(true);
  switch (type) {
    case TutorialNPCAnimationType::Slide_In_Left:
      SetPicturePosition(-PictureWidth());
      SetNPCAlphas(1.0f, 0.0f);
      break;
    case TutorialNPCAnimationType::Fade_In:
      SetPicturePosition(0.0f);
      SetNPCAlphas(0.0f, 0.0f);
      break;
    case TutorialNPCAnimationType::None:
    case TutorialNPCAnimationType::Slide_Out_Left:
      SetPicturePosition(0.0f);
      SetNPCAlphas(1.0f, 1.0f);
      break;
  }
}

// A number outside the list is logged and shows no picture, but the name is still set. A valid
// number whose sprite is still loading also shows none for now; m_shownIcon lets the load callback
// fill it in.
void TutorialUI::SetNPCAndName(TutorialNPCIcon npc, const std::string& nameKey) {
  const auto index = static_cast<int32_t>(npc);
  if (index < 0 || static_cast<size_t>(index) >= m_npc.size())
    engine::Log::Warning("tutorial overlay: no picture " + std::to_string(index) + " of the guide");
  m_shownIcon = index;
  if (ui::Image* picture = m_npcImage.Get())
    picture->SetSprite(index >= 0 && static_cast<size_t>(index) < m_npc.size()
                           ? m_npc[static_cast<size_t>(index)]
                           : nullptr);
  if (ui::TextLabel* name = m_npcName.Get())
    name->SetText(CompositeFormat::Format(kNameFormat, {Extension::Translate(nameKey)}));
}

// The text and its character ends must change together, because ShowTypedLength cuts one by the
// other. The label starts out with the whole text.
void TutorialUI::SetDialogText(std::string text) {
  m_dialogText = std::move(text);
  m_codePointEnds = CodePointEnds(m_dialogText);
  m_shownCodePoints = m_codePointEnds.size();
  if (ui::TextLabel* dialog = m_npcDialog.Get())
    dialog->SetText(m_dialogText);
}

void TutorialUI::ShowTypedLength(float length) {
  // Rounds up, so a character appears as soon as its share of the time begins: 2.1 shows 3.
  // Negative lengths count as 0 and lengths past the end as the whole text.
  const size_t count =
      std::min(m_codePointEnds.size(), static_cast<size_t>(std::ceil(std::max(0.0f, length))));
  // The tween calls this far more often than the count changes, so the label is left alone in
  // between.
  if (count == m_shownCodePoints)
    return;
  m_shownCodePoints = count;
  // Cuts by bytes at a character's end: for "aé", a count of 1 keeps 1 byte and 2 keeps 3.
  if (ui::TextLabel* dialog = m_npcDialog.Get())
    dialog->SetText(m_dialogText.substr(0, count == 0 ? 0 : m_codePointEnds[count - 1]));
}

void TutorialUI::ShowNPCDialog(TutorialNPCIcon npc, TutorialNPCAnimationType enterType,
                               bool autoFadeOut, std::function<void()> completeAction,
                               std::string nameKey, std::vector<std::string> dialogKeys) {
  // Must come before the reset, or the old sequence could go on moving the panel out of its new
  // starting pose.
  KillDialogSequence();
  ResetNPCPanel(enterType);
  SetNPCAndName(npc, nameKey);
  const bool typewriter = m_characterDelayTime > 0.0f;
  const std::string text = BuildDialogText(dialogKeys);
  SetDialogText(text);  // shown whole from the start unless typed
  if (typewriter)
    ShowTypedLength(0.0f);

  tween::Sequence sequence = tween::Sequence::Create();
  // Other kinds add no entrance, because ResetNPCPanel already left them fully shown.
  if (enterType == TutorialNPCAnimationType::Fade_In) {
    sequence.Append(
        tween::DoValue(0.0f, 1.0f, m_enterDuration, [this](float v) { SetNPCAlphas(v, v); }));
  } else if (enterType == TutorialNPCAnimationType::Slide_In_Left) {
    sequence.Append(tween::DoValue(0.0f, 1.0f, m_enterDuration, [this](float v) {
      // Runs from one width to the left up to 0: for a width of 300, v 0 gives -300 and 0.5 gives
      // -150. This matches the starting pose set by ResetNPCPanel.
      SetPicturePosition((1.0f - v) * -PictureWidth());
      if (ui::CanvasGroup* panel = m_npcTextArea.Get())
        panel->SetAlpha(v);
    }));
  }
  if (typewriter) {
    // Counted in code points rather than bytes, so accented letters type at the same pace. Forty
    // of them at 0.05 each take 2.0; with the pauses of 0.3 and 2.0 that makes 4.3 after the
    // entrance.
    const auto length = static_cast<float>(m_codePointEnds.size());
    sequence.AppendInterval(kTypewriterPause);
    sequence.Append(tween::DoValue(0.0f, length, m_characterDelayTime * length,
                                   [this](float typed) { ShowTypedLength(typed); }));
    // Makes sure the whole text stands there before the reading pause, whatever value the tween
    // reported last.
    sequence.AppendCallback(
        {this, [this] { ShowTypedLength(static_cast<float>(m_codePointEnds.size())); }});
  } else {
    sequence.AppendInterval(kWholeTextPause);
  }
  sequence.AppendInterval(kReadingPause);
  if (autoFadeOut) {
    sequence.Append(
        tween::DoValue(1.0f, 0.0f, m_enterDuration, [this](float v) { SetNPCAlphas(v, v); }));
  }
  // Must work from any point of the sequence, since a tap can run it early; that is why it sets
  // the faded-out alphas itself. The flag is cleared before completeAction, which may start
  // another dialog and set it again.
  m_dialogFinish = [this, autoFadeOut, completeAction = std::move(completeAction)] {
    if (autoFadeOut)
      SetNPCAlphas(0.0f, 0.0f);
    m_inDialogSequence = false;
    if (completeAction)
      completeAction();
  };
  // The ending and the sequence handle are taken out of the members before the call, so a dialog
  // started by the ending can store its own without having them wiped afterwards.
  sequence.AppendCallback({this, [this] {
                             std::function<void()> finish = std::move(m_dialogFinish);
                             m_dialogFinish = nullptr;
                             m_dialogSequence = {};
                             if (finish)
                               finish();
                           }});
  sequence.SetLink(*this);
  m_dialogSequence = sequence;
  // From here on a background tap may end the dialog early, provided the overlay is interactable.
  m_inDialogSequence = true;
}

void TutorialUI::ShowNPCDialogDirect(TutorialNPCIcon npc, bool hasFadeOut,
                                     TutorialNPCAnimationType leaveType, std::string nameKey,
                                     std::vector<std::string> dialogKeys) {
  // The replaced dialog's ending is dropped, and this one reports nothing to its caller when it is
  // done.
  KillDialogSequence();
  ResetNPCPanel(leaveType);
  SetNPCAndName(npc, nameKey);
  // Shown whole at once, without an entrance or typing.
  SetDialogText(BuildDialogText(dialogKeys));
  // Without a slide-out the panel simply stays up, and background taps have nothing to end.
  if (!hasFadeOut || leaveType != TutorialNPCAnimationType::Slide_Out_Left)
    return;  // the other kinds have no exit that moves

  if (ui::TextLabel* name = m_npcName.Get())
    name->GetGameObject().SetActive(false);
  tween::Sequence sequence = tween::Sequence::Create();
  sequence.Append(tween::DoValue(1.0f, 0.0f, m_enterDuration, [this](float v) {
    // v falls from 1 to 0 here, so the picture leaves to the left as the panel shrinks. With
    // heights 400 and 100, v 0.5 gives 250.
    SetPicturePosition((1.0f - v) * -PictureWidth());
    SetPanelHeight(m_dialogPanelHeight -
                   (1.0f - v) * (m_dialogPanelHeight - m_dialogPanelMinHeight));
  }));
  m_dialogFinish = [this] { m_inDialogSequence = false; };
  sequence.AppendCallback({this, [this] {
                             m_dialogFinish = nullptr;
                             m_dialogSequence = {};
                             m_inDialogSequence = false;
                           }});
  sequence.SetLink(*this);
  m_dialogSequence = sequence;
  m_inDialogSequence = true;
}

// The starting pose of a fade-in is empty and unseen, so it doubles as the hidden state. A running
// dialog is dropped without its completion.
void TutorialUI::ClearNPCDialog() {
  KillDialogSequence();
  ResetNPCPanel(TutorialNPCAnimationType::Fade_In);
}

void TutorialUI::OnBackgroundClicked() {
  // Taps count just while a dialog sequence runs and the overlay is interactable; a finished
  // dialog left on screen ignores them.
  if (!m_inDialogSequence || !m_interactable)
    return;
  // Ends the dialog at once, skipping whatever typing, pauses or fades remain. The members are
  // emptied and the old sequence is killed through a local handle before the ending runs, because
  // the ending may open the next dialog, whose sequence must survive.
  m_dialogSequence.Pause();
  std::function<void()> finish = std::move(m_dialogFinish);
  tween::Tween running = m_dialogSequence;
  m_dialogFinish = nullptr;
  m_dialogSequence = {};
  running.Kill(false);
  m_inDialogSequence = false;
  if (finish)
    finish();
}

}  // namespace game
