/*
 * Sets up reward badges made from the page template and checks what they then show: the amount
 * text, its backing and the dark background.
 */
#include "src/slot/RewardItem.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/ui/PageTemplates.h"
#include "tests/framework/ui/DialogFixture.h"

namespace {

class RewardItemTest : public dialogtest::DialogFixture {
 protected:
  game::RewardItem& Badge() {
    engine::GameObject& object = engine::Instantiate(game::PageTemplates::RewardItem(), Group());
    return *object.GetComponent<game::RewardItem>();
  }
};

TEST_F(RewardItemTest, TheAmountIsShownUnchangedAndItsBadgeOnlyWhenAsked) {
  struct Row {
    const char* amount;
    bool showAmount;
  };
  game::RewardItem& badge = Badge();
  // One badge is used for all three rows, and the hidden amount stands between two shown ones, so
  // the backing must switch off and on again.
  for (const Row& row : {Row{"12.5K", true}, Row{"3", false}, Row{"1,000", true}}) {
    badge.SetupItem("coin", row.amount, row.showAmount);
    EXPECT_EQ(badge._itemAmount->GetText(), row.amount);
    EXPECT_EQ(badge._amountBG->GetGameObject().ActiveSelf(), row.showAmount);
  }
}

TEST_F(RewardItemTest, TheDarkBackgroundStaysAsTheTemplateSetIt) {
  game::RewardItem& badge = Badge();
  // The fourth argument is true here, yet the dark background must remain inactive.
  badge.SetupItem("coin", "1", true, true);
  EXPECT_FALSE(badge._darkBackground->GetGameObject().ActiveSelf());
}

}  // namespace
