#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/sdl/SdlRenderer.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/UIModule.h"
#include "src/framework/ui/UIPageBase.h"
#include "src/slot/shop/IAPOptionPopupData.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/slot/ShopFixture.h"

namespace shop {
namespace {

// The shop, its offer dialog and the buy-to-continue dialog drawn with the real fonts in
// both languages, written to the screenshot folder; every label shown fits its box.
class ShopScreenshotTest : public ShopFixture,
                           public ::testing::WithParamInterface<screens::LanguageCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shots) << shots.Error();
    if (shots.Renderer().Fonts()->Latin() == render::FontSet::kNoFace ||
        shots.Renderer().Fonts()->Japanese() == render::FontSet::kNoFace)
      GTEST_SKIP() << "no Latin or Japanese font installed";
    tables.Load(runtime, ShopTables::Products(90061 + 5),
                "1,1,9,1,0,50,0\n2,1,9,2,0,120,0\n3,1,9,3,0,260,0\n4,1,9,4,0,550,0\n"
                "5,1,9,7,200000,0,0\n6,1,9,8,500000,0,0\n7,1,9,9,1100000,0,0\n"
                "8,1,9,12,999999999999,0,0\n9,1,9,13,500000,100,3\n");
    game::PlayerDataController::SetAccountCreateTime(runtime.GetClock().UtcNowMs() - 5000);
    game::PlayerDataController::SetName("クイルミア太郎");
    StartShop();
    GiveItems();
    runtime.StepFrames(1);
  }

  void Save(const std::string& name) {
    runtime.Step(500);
    shots.Save(name);
  }

  // Every label drawn under `node` stays within its box at the size it resolves to; blank
  // labels are skipped, and half a pixel is allowed for rounding.
  static void ExpectLabelsFit(engine::GameObject& node) {
    screens::ExpectEveryLabelFits(node, node.GetName(), {.slack = 0.5f, .skipEmpty = true});
  }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

TEST_P(ShopScreenshotTest, TheShopAndItsDialogsFitTheirLabels) {
  ShowShop();
  runtime.StepFrames(2);
  ASSERT_TRUE(shopPage->m_beginnerGroup->ActiveSelf());
  EXPECT_EQ(shopPage->m_beginnerProductTimer->GetText(), "25:01:01");
  ExpectLabelsFit(shopPage->GetGameObject());
  Save("shop");

  game::GameCore::UI()->OpenUI(
      game::UIPageType::ShopPackagePopup,
      game::DataTableModule::Active()->GetDataTable<game::IAP_product>()->GetDataRow(13), true,
      game::UIPauseMode::Hide);
  runtime.Step(400);
  engine::GameObject& offer =
      game::GameCore::UI()->GetUI(game::UIPageType::ShopPackagePopup)->GetGameObject();
  ExpectLabelsFit(offer);
  Save("shop_offer_dialog");
  game::GameCore::UI()->CloseAllUIs();
  runtime.Step(400);

  auto data = std::make_shared<game::IAPOptionPopupData>();
  data->TitleKey = "^shop_need_coins_title";
  data->ExplanationKey = "^shop_need_coins_explanation";
  data->NoDescriptionKey = "^text_close";
  data->ProductIndex = 9;  // the coin pack with the largest amount
  game::GameCore::UI()->OpenUI(game::UIPageType::IAPOptionsPopup,
                               std::shared_ptr<game::OptionPopupData>(data), true,
                               game::UIPauseMode::Hide);
  runtime.Step(400);
  engine::GameObject& options =
      game::GameCore::UI()->GetUI(game::UIPageType::IAPOptionsPopup)->GetGameObject();
  ExpectLabelsFit(options);
  Save("shop_buy_to_continue");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace shop
