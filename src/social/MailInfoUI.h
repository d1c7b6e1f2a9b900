#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"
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

// One mail on its own page (UIPageType::MailInfoUI), opened with the cached record: sender,
// time, the body filled from the mail's values and, for a reward mail, its items with the
// claim button or the claimed look.
class MailInfoUI : public UIPageAnimator {
 public:
  MailInfoUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Button> m_closeBtn;
  engine::Ref<ui::Image> m_senderIcon;
  engine::Ref<ui::TextLabel> m_fromWho;
  engine::Ref<ui::TextLabel> m_info;
  engine::Ref<ui::TextLabel> m_mailTime;
  engine::Ref<ui::RectTransform> m_rewardArea;
  engine::Ref<RewardItem> m_rewardTemplate;
  engine::Prefab m_rewardPrefab;  // further badges are made from it
  engine::Ref<ui::Button> m_claimBtn;
  engine::Ref<StyledText> m_claimText;
  engine::Ref<engine::GameObject> m_bottomGroup;
  engine::Ref<engine::GameObject> m_gotObjectGroup;

  const std::string& MailId() const { return m_mailId; }
  const std::vector<engine::Ref<RewardItem>>& RewardList() const { return m_rewardList; }

  // A body that is a "^" key reads that key's text with the mail's values in order; a
  // placeholder without a value stays as written. Any other body is shown as it stands.
  static std::string BodyText(const MailSchema& mail);

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;

 private:
  void OnCollectReward();

  std::string m_mailId;
  std::vector<engine::Ref<RewardItem>> m_rewardList;
  std::shared_ptr<uint64_t> m_portraitRequest = std::make_shared<uint64_t>(0);
};

}  // namespace game
