#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ActivitySpinSchema.h"
#include "src/network/schemas/WinScratchLotterySchema.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class ScratchImage;
class ScratchLotteryInfoLine;
struct ScratchLotteryData;

// One played scratch card (UIPageType::ScratchLotteryUI): the symbols of the result the
// server already drew lie under a cover the player scratches away. Once enough is gone the
// rest fades, and the claim takes the result on the server and opens the big-win popup. The
// page stays until the claim has succeeded: a failed claim keeps it with the claim button, and
// neither the back key nor the background closes it before, so no result is left untaken.
class ScratchLotteryUI : public UIPageAnimator {
 public:
  static constexpr double kClaimButtonDelayMs = 1000.0;
  static constexpr float kFadeSeconds = 1.0f;

  ScratchLotteryUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_backgroundImage;
  engine::Ref<ui::Image> m_frameImage;
  engine::Ref<engine::GameObject> m_lotteryImageGroup;  // its children's images are the slots
  engine::Ref<ScratchImage> m_scratchImage;
  engine::Ref<ui::Button> m_autoScratchButton;
  engine::Ref<ui::Button> m_claimRewardButton;
  engine::Ref<engine::GameObject> m_infoGroup;
  engine::Prefab m_infoTemplate;
  float m_showButtonPercent = 0.0f;
  float m_showAllPercent = 0.0f;

  void SetupLotteryUI(const ScratchLotteryData& data);
  void SetupInfoText(const std::vector<WinScratchLotterySchema>& winScratches);
  void OnShowAutoScratchButton(float percent);
  void OnClickedAutoScratch();
  void OnClickClaimReward();

  void CloseUI() override;
  void CloseUIAsync() override;

  const std::vector<engine::Ref<ui::Image>>& LotteryImages() const { return m_lotteryImage; }
  const std::vector<engine::Ref<ScratchLotteryInfoLine>>& RewardInfos() const {
    return m_rewardInfos;
  }
  const std::string& CurrentSpinId() const { return m_currentSpinId; }
  bool IsClaiming() const { return m_claiming; }
  bool Claimed() const { return m_claimed; }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnUpdate() override;
  bool CanCloseFromBackground() override { return m_claimed; }

 private:
  static engine::Task<void> ShowClaimButtonLater(engine::Ref<ScratchLotteryUI> self);
  void OnReceivedLotteryRewards(std::optional<ActivitySpinSchema> schema,
                                NetworkErrorMessage result);

  std::vector<engine::Ref<ui::Image>> m_lotteryImage;
  std::vector<engine::Ref<ScratchLotteryInfoLine>> m_rewardInfos;
  std::string m_currentSpinId;
  bool m_revealing = false;
  bool m_claiming = false;
  bool m_claimed = false;
};

}  // namespace game
