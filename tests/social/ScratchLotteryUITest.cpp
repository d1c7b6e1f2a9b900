#include <gtest/gtest.h>

#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/social/events/ScratchImage.h"
#include "src/social/events/ScratchLotteryUI.h"

// The card page's reveal rule on its template's thresholds (button below 60 % covered, the rest
// removed below 30 %), and its win lines, without a server.
namespace game {
namespace {

class ScratchLotteryUITest : public ::testing::Test {
 protected:
  ScratchLotteryUITest() {
    PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Page");
    canvas = &scene.CreateGameObject("Canvas");
    ui::RectOf(*canvas);
    canvas->AddComponent<ui::Canvas>();
  }

  // A page of its own for each case, as every played card gets one.
  ScratchLotteryUI& MakePage() {
    engine::GameObject& object =
        engine::Instantiate(PageTemplates::Get("UI/ScratchLotteryUI"), *canvas);
    object.SetActive(true);
    runtime.StepFrames(1);
    return *object.GetComponent<ScratchLotteryUI>();
  }

  bool Shown(const engine::Ref<ui::Button>& button) const {
    return button && button->GetGameObject().ActiveSelf();
  }

  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  engine::GameObject* canvas = nullptr;
};

TEST_F(ScratchLotteryUITest, TheRestIsRemovedBelowTheLowerThresholdWhetherOrNotTheButtonCameFirst) {
  struct Case {
    const char* name;
    std::vector<float> scratched;  // fractions reported one update after another
    bool button;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"still mostly covered", {0.1f, 0.39f}, false, false},
      {"below the button's threshold", {0.2f, 0.41f}, true, false},
      {"straight past both: removed, no button", {0.71f}, false, true},
      {"the button, then past the lower one", {0.45f, 0.71f}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchLotteryUI& card = MakePage();
    ASSERT_FLOAT_EQ(card.m_showButtonPercent, 0.6f);
    ASSERT_FLOAT_EQ(card.m_showAllPercent, 0.3f);
    card.m_autoScratchButton->GetGameObject().SetActive(false);
    for (float fraction : c.scratched)
      card.OnShowAutoScratchButton(fraction);
    EXPECT_EQ(Shown(card.m_autoScratchButton), c.button);
    EXPECT_EQ(card.m_scratchImage->CompletedScratch(), c.removed);
    EXPECT_FALSE(Shown(card.m_claimRewardButton));
    if (c.removed) {
      runtime.Step(1010);
      EXPECT_TRUE(Shown(card.m_claimRewardButton)) << "1000 ms after the fade began";
      // A later update reveals nothing twice.
      card.OnShowAutoScratchButton(0.9f);
      EXPECT_FALSE(Shown(card.m_autoScratchButton));
    }
    engine::Destroy(card.GetGameObject());
  }
}

TEST_F(ScratchLotteryUITest, AWinLineNamesTheCountTheIconKeyAndTheShortAmount) {
  struct Case {
    int32_t count;
    const char* icon;
    int64_t amount;
    const char* line;
  };
  for (const Case& c :
       std::vector<Case>{{3, "scratch_crown", 1500000, " 3 scratch_crown icons 1.5M coins"},
                         {3, "scratch_bell", 10, " 3 scratch_bell icons 10 coins"},
                         {4, "scratch_star", 12345, " 4 scratch_star icons 12.3K coins"}}) {
    WinScratchLotterySchema win;
    win.displayAmount = c.count;
    win.icon = c.icon;
    win.exchangedItem = ItemSchema{};
    win.exchangedItem->amount = c.amount;
    EXPECT_EQ(ScratchLotteryUI::InfoLine(win), c.line);
  }
  WinScratchLotterySchema without;
  without.displayAmount = 3;
  without.icon = "scratch_cherry";
  EXPECT_EQ(ScratchLotteryUI::InfoLine(without), " 3 scratch_cherry icons 0 coins")
      << "a row without its item";
}

}  // namespace
}  // namespace game
