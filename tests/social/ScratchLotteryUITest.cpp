/*
 * Drives the scratch card page through its own methods and reads back what it shows. The fixture
 * registers the page templates and builds a scene with a canvas; MakePage then puts a fresh page
 * under that canvas and runs one frame. One test feeds scratched fractions and checks the buttons
 * and the completed state, the other hands over a list of wins and checks the lines built from it.
 * Engine, UI system and tweens are shared by the pages of one test, and a page is destroyed when
 * its checks are done.
 */
#include <gtest/gtest.h>

#include <string>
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
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/social/events/ScratchImage.h"
#include "src/social/events/ScratchLotteryInfoLine.h"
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

  // An empty reference counts as not shown, so callers need no null check of their own.
  bool Shown(const engine::Ref<ui::Button>& button) const {
    return button && button->GetGameObject().ActiveSelf();
  }

  // Declared first because uiSystem and tweens are built from its engine; members are destroyed in
  // reverse order, so both go before the engine does.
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
  // The page gets the scratched part, the thresholds speak of the covered part: 0.39 leaves 0.61
  // and changes nothing, 0.41 leaves 0.59 and brings the button, 0.71 leaves 0.29 and removes the
  // rest. In the last case 0.45 (0.55 left) brings the button first, and the removal has to hide
  // it again.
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
    // Start from a hidden button, so that one seen later was shown by the calls below.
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

// A prize is named by its item in the form its amount takes; the symbol is asked of the
// catalogue as a picture, never written out.
TEST_F(ScratchLotteryUITest, AWinLineShowsItsSymbolAsAPictureAndNamesThePrizeInItsForm) {
  struct Case {
    int32_t count;
    const char* icon;
    int32_t itemId;
    const char* itemName;
    int64_t amount;
    std::vector<std::string> prizeKeys;  // what the prize label is made of
  };
  // The amount picks singular or plural: 1500000 coins take the plural key, 1 coin the singular.
  // The last item's name is itself a key, so its label is made of two parts, a pattern and that
  // key.
  const std::vector<Case> cases = {
      {3, "scratch_crown", 1, "Coin", 1500000, {"^scratch_prize_coins"}},
      {3, "scratch_cherry", 1, "Coin", 1, {"^scratch_prize_coin"}},
      {3, "scratch_bell", 2, "Energy", 10, {"^scratch_prize_energy"}},
      {4, "scratch_star", 3, "Shield", 1, {"^scratch_prize_shield"}},
      {3, "scratch_star", 3, "Shield", 2, {"^scratch_prize_shields"}},
      {3, "scratch_diamond", 201, "^item_wheel_free", 2, {"→ {0} ", "^item_wheel_free"}},
  };
  ScratchLotteryUI& card = MakePage();
  std::vector<WinScratchLotterySchema> wins;
  for (const Case& c : cases) {
    WinScratchLotterySchema win;
    // Two separate numbers: this one is for the count label, while the amount won travels inside
    // exchangedItem.
    win.displayAmount = c.count;
    win.icon = c.icon;
    win.exchangedItem = ItemSchema{c.itemId, c.itemName, "", c.amount};
    wins.push_back(win);
  }
  card.SetupInfoText(wins);
  // Must stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(card.RewardInfos().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The icon alone would not tell the cases apart: scratch_star comes twice, with amounts 1 and
    // 2.
    SCOPED_TRACE(c.icon + std::string(" x") + std::to_string(c.amount));
    const ScratchLotteryInfoLine& line = *card.RewardInfos()[i];
    EXPECT_EQ(line.SymbolName(), c.icon);
    ASSERT_TRUE(line.m_symbol);
    const auto* count = line.m_count->GetGameObject().GetComponent<StringKeyCode>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_stringKey, std::vector<std::string>{"^scratch_win_count"});
    const auto* prize = line.m_prize->GetGameObject().GetComponent<StringKeyCode>();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->m_stringKey, c.prizeKeys);
  }
  engine::Destroy(card.GetGameObject());
}

}  // namespace
}  // namespace game
