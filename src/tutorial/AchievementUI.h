#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/EventModule.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ExchangeSchema.h"
#include "src/tutorial/AchievementUIData.h"

namespace ui {
class Button;
class ComponentRegistry;
class RectTransform;
}  // namespace ui

namespace game {

class AchievementData;

// The achievement list (UIPageType::AchievementUI), opened with a shared AchievementUIData.
// Rows are made once per opening; a claim asks the server, shows the reward, flies it to its
// counter, applies the server's new amounts and fills the rows again from a fresh list. While
// open, the page holds the slot page's top bar so the balances stay in sight.
class AchievementUI : public UIPageAnimator {
 public:
  static constexpr int32_t kSlotTabIndex = 3;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  AchievementUI();

  engine::Ref<ui::RectTransform> _instantiateTrans;
  engine::Prefab _achievementPrefab;  // the row every row is copied from
  engine::Ref<ui::Button> _backBtn;
  engine::Ref<ui::RectTransform> _topUIPlace;  // where the borrowed top bar sits

  const std::vector<engine::Ref<AchievementData>>& Achievements() const { return _achievements; }
  size_t RowCount() const { return m_rowCount; }
  bool IsClaiming() const { return m_claiming; }
  bool HoldsTopUI() const { return _borrowedTopUI.Get() != nullptr; }

  // A tap on a row's claim button; presses while a claim is outstanding are ignored.
  void ExchangeAchievement(int32_t id);

  void CloseUIAsync() override;

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void BorrowTopUI();
  void ReturnTopUI();
  void CreateRows();
  void FillRows();
  void OnExchanged(std::optional<ExchangeSchema> reply, NetworkErrorMessage message);
  void ShowReward(std::shared_ptr<const ExchangeSchema> reply);
  void ApplyAndRefetch(std::shared_ptr<const ExchangeSchema> reply);
  void Refetch();
  void ResetAchievementUI(const EventArgs& args);
  EventModule::EventHandle RefreshHandle();
  void WithdrawRefresh();

  std::vector<engine::Ref<AchievementData>> _achievements;
  std::shared_ptr<const AchievementUIData> _achievementData;
  engine::Ref<ui::RectTransform> _slotTabPageTopUITrans;  // the bar's own parent
  engine::Ref<ui::RectTransform> _borrowedTopUI;
  size_t m_topUISibling = 0;
  size_t m_rowCount = 0;
  bool m_claiming = false;
  bool m_refreshSubscribed = false;
};

}  // namespace game
