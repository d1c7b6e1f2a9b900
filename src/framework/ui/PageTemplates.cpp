#include "src/framework/ui/PageTemplates.h"

#include <memory>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/InfoListItem.h"
#include "src/framework/ui/LoadingPanel.h"
#include "src/framework/ui/OptionsPopup.h"
#include "src/slot/RewardItem.h"

namespace game {

namespace {

constexpr render::Color kBoxColor{0.16f, 0.18f, 0.24f, 1.0f};
constexpr render::Color kButtonColor{0.95f, 0.62f, 0.16f, 1.0f};
constexpr render::Color kCloseColor{0.55f, 0.25f, 0.25f, 1.0f};

engine::GameObject& Node(engine::GameObject& parent, const std::string& name, ui::Vector2 position,
                         ui::Vector2 size) {
  engine::GameObject& object = ui::CreateUiObject(parent, name);
  ui::RectTransform& rect = ui::RectOf(object);
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return object;
}

ui::TextLabel& Label(engine::GameObject& parent, const std::string& name, ui::Vector2 position,
                     ui::Vector2 size, float fontSize) {
  auto& label = Node(parent, name, position, size).AddComponent<ui::TextLabel>();
  label.fontSize = fontSize;
  label.alignment = ui::TextAlignment::Center;
  label.raycastTarget = false;
  return label;
}

ui::Image& Panel(engine::GameObject& parent, const std::string& name, ui::Vector2 position,
                 ui::Vector2 size, render::Color color) {
  auto& image = Node(parent, name, position, size).AddComponent<ui::Image>();
  image.color = color;
  return image;
}

// A button with its caption; returns the button, the caption through `caption`.
ui::Button& CaptionButton(engine::GameObject& parent, const std::string& name, ui::Vector2 position,
                          ui::Vector2 size, render::Color color, ui::TextLabel*& caption) {
  ui::Image& image = Panel(parent, name, position, size, color);
  auto& button = image.GetGameObject().AddComponent<ui::Button>();
  button.targetGraphic = &image;
  engine::GameObject& object = image.GetGameObject();
  caption = &Label(object, "Label", {0, 0}, size, 20.0f);
  ui::RectOf(caption->GetGameObject()).Stretch();
  return button;
}

// Fades in over 0.25 s when shown; "Close" fades out over 0.3 s.
void AddPageAnimator(engine::GameObject& root) {
  root.AddComponent<ui::CanvasGroup>();
  auto controller = std::make_shared<ui::AnimatorController>("DialogPage");
  auto alpha = [](float from, float to) {
    return [from, to](engine::GameObject& object, float t) {
      if (auto* group = object.GetComponent<ui::CanvasGroup>())
        group->alpha = from + (to - from) * std::min(t, 1.0f);
    };
  };
  controller->AddState({"Open", 0.25f, false, alpha(0.0f, 1.0f), ""});
  controller->AddState({UIPageAnimator::ANIMATION_CLOSE, 0.3f, false, alpha(1.0f, 0.0f), ""});
  root.AddComponent<ui::Animator>().controller = controller;
}

void BuildInfoListItem(engine::GameObject& root) {
  ui::RectOf(root).sizeDelta = {260, 26};
  auto& label = root.AddComponent<ui::TextLabel>();
  label.fontSize = 16.0f;
  label.alignment = ui::TextAlignment::Left;
  label.raycastTarget = false;
  root.AddComponent<game::InfoListItem>().m_info = &label;
}

void BuildRewardItem(engine::GameObject& root) {
  ui::RectOf(root).sizeDelta = {64, 64};
  auto& badge = root.AddComponent<game::RewardItem>();
  ui::Image& dark = Panel(root, "DarkBackground", {0, 0}, {64, 64}, {0, 0, 0, 0.5f});
  dark.GetGameObject().SetActive(false);
  badge._darkBackground = &dark;
  badge._itemIcon = &Panel(root, "Icon", {0, 6}, {52, 52}, GameUtility::GameColor::White);
  ui::Image& amountBackground = Panel(root, "AmountBG", {0, -24}, {60, 18}, {0, 0, 0, 0.6f});
  badge._amountBG = &amountBackground;
  badge._itemAmount = &Label(amountBackground.GetGameObject(), "Amount", {0, 0}, {60, 18}, 14.0f);
}

void BuildLoadingUI(engine::GameObject& root) {
  ui::RectOf(root).Stretch();
  auto& page = root.AddComponent<LoadingPanel>();
  auto& panel = root.AddComponent<ui::Image>();
  panel.color = GameUtility::GameColor::Black15Alpha30;
  page._blockPanel = &panel;
  page._loadingText = &Label(root, "LoadingText", {0, 0}, {300, 40}, 24.0f);
  engine::GameObject& area = Node(root, "ProgressBarArea", {0, -50}, {240, 40});
  Panel(area, "Track", {0, 6}, {240, 14}, {1, 1, 1, 0.25f}).raycastTarget = false;
  ui::Image& bar = Panel(area, "Bar", {0, 6}, {240, 14}, kButtonColor);
  bar.type = ui::ImageType::Filled;
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.raycastTarget = false;
  page._progressBar = &bar;
  page._progressPercent = &Label(area, "Percent", {0, -14}, {240, 20}, 16.0f);
  page._progressBarArea = &area;
  area.SetActive(false);
}

void BuildAlertPopup(engine::GameObject& root) {
  ui::RectOf(root).Stretch();
  auto& page = root.AddComponent<game::AlertPopup>();
  AddPageAnimator(root);
  engine::GameObject& box = Panel(root, "Box", {0, 0}, {310, 360}, kBoxColor).GetGameObject();
  page._titleText = &Label(box, "Title", {0, 150}, {280, 36}, 24.0f);
  page._explanationText = &Label(box, "Explanation", {0, 100}, {280, 60}, 18.0f);

  engine::GameObject& infoList = Node(box, "InfoList", {0, 30}, {270, 80});
  auto& infoLayout = infoList.AddComponent<ui::VerticalLayoutGroup>();
  infoLayout.childForceExpandHeight = false;
  infoLayout.spacing = 2.0f;
  engine::GameObject& firstInfo = ui::CreateUiObject(infoList, "InfoItem");
  BuildInfoListItem(firstInfo);
  page._infoItemTemplate = firstInfo.GetComponent<game::InfoListItem>();
  page._infoItemPrefab = PageTemplates::InfoListItem();
  page._infoList = &infoList;
  infoList.SetActive(false);

  engine::GameObject& grid = Node(box, "ItemGrid", {0, -60}, {280, 90});
  auto& gridLayout = grid.AddComponent<ui::GridLayoutGroup>();
  gridLayout.cellSize = {64, 64};
  gridLayout.spacing = {6, 6};
  gridLayout.childAlignment = ui::TextAnchor::Top;
  engine::GameObject& firstItem = ui::CreateUiObject(grid, "RewardItem");
  BuildRewardItem(firstItem);
  page._itemTemplate = firstItem.GetComponent<game::RewardItem>();
  page._itemPrefab = PageTemplates::RewardItem();
  page._itemGrid = &grid;
  grid.SetActive(false);

  ui::TextLabel* caption = nullptr;
  page._confirmButton =
      &CaptionButton(box, "ConfirmButton", {0, -145}, {160, 44}, kButtonColor, caption);
  page._btnDescriptionText = caption;
  ui::TextLabel* closeCaption = nullptr;
  ui::Button& close =
      CaptionButton(box, "CloseButton", {135, 160}, {36, 36}, kCloseColor, closeCaption);
  closeCaption->text.assign(1, 'X');
  close.GetGameObject().SetActive(false);
  page._closeButton = &close;
}

void BuildOptionsPopup(engine::GameObject& root) {
  ui::RectOf(root).Stretch();
  auto& page = root.AddComponent<game::OptionsPopup>();
  AddPageAnimator(root);
  engine::GameObject& box = Panel(root, "Box", {0, 0}, {310, 240}, kBoxColor).GetGameObject();
  page._titleText = &Label(box, "Title", {0, 90}, {280, 36}, 24.0f);
  page._explanationText = &Label(box, "Explanation", {0, 25}, {280, 80}, 18.0f);
  ui::TextLabel* yesCaption = nullptr;
  page._yesButton =
      &CaptionButton(box, "YesButton", {70, -85}, {120, 44}, kButtonColor, yesCaption);
  page._yesBtnDescription = yesCaption;
  ui::TextLabel* noCaption = nullptr;
  page._noButton = &CaptionButton(box, "NoButton", {-70, -85}, {120, 44}, kCloseColor, noCaption);
  page._noBtnDescription = noCaption;
}

}  // namespace

engine::Prefab PageTemplates::LoadingUI() {
  return engine::Prefab(std::string(NameOf(UIPageType::LoadingUI)), BuildLoadingUI);
}

engine::Prefab PageTemplates::AlertPopup() {
  return engine::Prefab(std::string(NameOf(UIPageType::AlertPopup)), BuildAlertPopup);
}

engine::Prefab PageTemplates::OptionsPopup() {
  return engine::Prefab(std::string(NameOf(UIPageType::OptionsPopup)), BuildOptionsPopup);
}

engine::Prefab PageTemplates::InfoListItem() {
  return engine::Prefab("InfoItem", BuildInfoListItem);
}

engine::Prefab PageTemplates::RewardItem() {
  return engine::Prefab("RewardItem", BuildRewardItem);
}

void PageTemplates::RegisterDefaults(assets::BuiltinResources& resources,
                                     const std::string& folder) {
  for (const engine::Prefab& prefab : {LoadingUI(), AlertPopup(), OptionsPopup()}) {
    const std::string path = folder + "/" + prefab.GetName();
    if (!resources.Has(path))
      resources.RegisterPrefab(path, prefab);
  }
}

}  // namespace game
