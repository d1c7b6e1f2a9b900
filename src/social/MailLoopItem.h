#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/network/schemas/MailSchema.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class RectTransform;
class TextLabel;
}  // namespace ui

namespace game {

class RewardItem;
class StyledText;

// One mail of the mailbox: sender, title, time and, for a reward mail, its items with the
// get button or the claimed look. The row shows the cached record itself.
class MailLoopItem : public LoopItemBase<std::shared_ptr<MailSchema>> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_background;
  engine::Ref<ui::Image> m_portrait;
  engine::Ref<ui::TextLabel> m_fromWho;
  engine::Ref<ui::TextLabel> m_mailTitle;
  engine::Ref<ui::TextLabel> m_mailTime;
  engine::Ref<ui::RectTransform> m_bottomArea;
  engine::Ref<RewardItem> m_itemTemplate;
  engine::Prefab m_itemPrefab;  // further badges are made from it, under the template's parent
  engine::Ref<engine::GameObject> m_gotObjectGroup;
  engine::Ref<ui::Button> m_getButton;
  engine::Ref<StyledText> m_buttonText;

  std::function<void(const std::string&)> OnTakeReward;

  const std::vector<engine::Ref<RewardItem>>& RewardList() const { return m_rewardList; }

  // "yyyy-MM-dd HH:mm:ss" of the whole second of `createdAtMs`, in the device's local time.
  static std::string MailTime(int64_t createdAtMs);
  // The sender's name and portrait; without a sender both are cleared, so a reused row or
  // page never shows another mail's sender. `request` is bumped so only the last picture asked
  // for is put in.
  static void ShowSender(const MailSchema& mail, ui::TextLabel* name, ui::Image* portrait,
                         engine::Component& owner, const std::shared_ptr<uint64_t>& request);
  // One badge per item, made from the template under its parent when the list is short; the
  // badges beyond the items are hidden.
  static void FillBadges(std::vector<engine::Ref<RewardItem>>& badges, const engine::Prefab& prefab,
                         const MailSchema& mail);

 protected:
  void OnInit() override;
  void OnRefreshItem() override;

 private:
  void SetRewardArea(bool hasReward);
  void OnCollectReward();

  std::vector<engine::Ref<RewardItem>> m_rewardList;
  std::shared_ptr<uint64_t> m_portraitRequest = std::make_shared<uint64_t>(0);
};

}  // namespace game
