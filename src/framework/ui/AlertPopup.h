#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/ui/AlertPopupData.h"
#include "src/framework/ui/InfoListItem.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/schemas/ItemSchema.h"
#include "src/slot/RewardItem.h"

namespace ui {
class ComponentRegistry;
class Button;
class TextLabel;
}  // namespace ui

namespace game {

class UIModule;

// The message box (UIPageType::AlertPopup): title, explanation, one confirm button, and
// optionally info lines, reward badges, or a replacing button with a close button.
// A box asked for while one is up opens once that one has closed, so every box gets its
// answer; the confirm button takes one press per showing.
class AlertPopup : public UIPageAnimator {
 public:
  static constexpr const char* kDefaultButtonKey = "^text_yeah!";

  AlertPopup();
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring.
  engine::Ref<ui::TextLabel> _titleText;
  engine::Ref<ui::TextLabel> _explanationText;
  engine::Ref<ui::TextLabel> _btnDescriptionText;
  engine::Ref<engine::GameObject> _infoList;
  engine::Ref<InfoListItem> _infoItemTemplate;
  engine::Ref<engine::GameObject> _itemGrid;
  engine::Ref<RewardItem> _itemTemplate;
  engine::Ref<ui::Button> _confirmButton;
  engine::Ref<ui::Button> _closeButton;
  // What further info lines and badges are made from (the first of each is in the page).
  engine::Prefab _infoItemPrefab;
  engine::Prefab _itemPrefab;

  static void Open(const std::string& title, const std::string& explanation,
                   const std::string& buttonDescription, std::function<void()> onButtonPressed);
  static void OpenWithInfoAndItems(std::vector<std::string> infoKeys,
                                   std::vector<std::string> itemImageKeys,
                                   std::vector<std::string> amount, const std::string& title,
                                   const std::string& explanation,
                                   const std::string& buttonDescription,
                                   std::function<void()> onButtonPressed);
  // Nothing opens for no items; each item shows its icon and its amount shortened.
  static void OpenWithInfoAndItems(const std::vector<ItemSchema>& items,
                                   std::vector<std::string> infoKeys, const std::string& title,
                                   const std::string& explanation,
                                   const std::string& buttonDescription,
                                   std::function<void()> onButtonPressed);
  static void OpenWithCustomButtonsAndInfo(std::vector<std::string> infoKeys, ui::Button* newButton,
                                           const std::string& title, const std::string& explanation,
                                           const std::string& buttonDescription,
                                           std::function<void()> onButtonPressed,
                                           std::function<void()> onCloseButtonPressed);
  // Opens the box with this data, or queues it behind the box now shown.
  static void OpenData(AlertPopupData data);
  static size_t PendingCount() { return Pending().size(); }
  static void ClearPending() {
    Pending().clear();
    Requested() = false;
  }

  // The confirm button's click.
  void OnButtonPressed();

  size_t InfoRowCount() const { return _infoItemList.size(); }
  size_t ItemRowCount() const { return _itemList.size(); }
  ui::Button* GeneratedButton() const { return _generatedButton.Get(); }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  void OnDestroy() override;
  // The back key on a box without a close button presses its confirm button.
  void OnBackKey() override;

 private:
  static std::deque<AlertPopupData>& Pending();
  // A box was asked of the page stack and has not reached OnOpen yet (its template may
  // still be loading).
  static bool& Requested();
  static bool IsShown();
  static bool IsBusy() { return IsShown() || Requested(); }
  static void Request(UIModule& module, AlertPopupData data);
  static engine::Task<void> OpenNextPending();
  static engine::Task<void> ReleaseIfNotOpened(engine::Task<bool> opening);

  void SetupTexts(const AlertPopupData& data);
  void SetupInfoList(const std::optional<std::vector<std::string>>& infoKeys);
  void SetupItems(const AlertPopupData& data);
  void AddAction(std::function<void()> action);
  void ReplaceConfirmButton(ui::Button* replacement);
  static void PlaceWhereTheConfirmButtonWas(engine::GameObject& copy, engine::GameObject& confirm);
  void SetupCloseButton(std::function<void()> cancelAction);
  void OnCloseButtonPressed();

  std::vector<engine::Ref<InfoListItem>> _infoItemList;
  std::vector<engine::Ref<RewardItem>> _itemList;
  std::vector<std::function<void()>> _buttonEvent;
  engine::Ref<ui::Button> _generatedButton;
  std::function<void()> m_cancelAction;
  engine::Event<>::Id m_closeListener = 0;
  bool m_confirmListening = false;
  bool m_answered = false;
};

}  // namespace game
