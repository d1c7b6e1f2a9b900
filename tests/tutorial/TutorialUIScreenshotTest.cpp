#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialUI.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/slot/SlotPageFixture.h"

namespace game {
namespace {

using screens::ExpectEveryLabelFits;
using screens::LanguageCase;

// Stands for the tab button's marker: the tab's own picture, a tap that switches the tab.
class TabMarker : public TutorialStepBase {
 public:
  std::function<void()> action;
  std::function<void()> GetAction() override { return action; }
};

// The shipped content's catalogue, current before GameCore starts so that the sprite loader
// reads the overlay's pictures from it.
struct ShippedSprites {
  ShippedSprites() {
    assets::AssetCatalogue::Options options;
    options.contentRoot = QM_CONTENT_DIR;
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    assets::AssetCatalogue::SetCurrent(catalogue);
  }
  ~ShippedSprites() { assets::AssetCatalogue::SetCurrent(nullptr); }
  std::shared_ptr<assets::AssetCatalogue> catalogue;
};

// The play scene's main screen on the map, with the overlay on its own canvas above it, as
// the tutorial shows it; drawn with the real fonts and sprites in both languages.
class TutorialUIScreenshotTest : public ShippedSprites,
                                 public slotpage::SlotPageFixture,
                                 public ::testing::WithParamInterface<LanguageCase> {
 protected:
  TutorialUIScreenshotTest() : SlotPageFixture(GetParam().language) {}
  ~TutorialUIScreenshotTest() override { uiSystem.SetRenderer(nullptr); }

  void PlaceOverlay() {
    auto init = catalogue->InitializeAsync();
    ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    engine::GameObject& canvas = root->GetScene()->CreateGameObject("TutorialCanvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>().SetSortingOrder(15);
    overlayObject = &engine::Instantiate(PageTemplates::Get("UI/Parts/TutorialUI"), canvas);
    overlay = overlayObject->GetComponent<TutorialUI>();
    ASSERT_NE(overlay, nullptr);
    runtime.StepFrames(1);
    overlay->OpenTutorial();
    overlay->OpenInteractable();
  }

  void Save(const std::string& name) {
    runtime.Step(300.0);  // sprites arrive
    ExpectEveryLabelFits(*overlayObject, "TutorialUI", {.slack = 0.5f, .skipEmpty = true});
    screens::SaveScreenshot(*renderer, name + "_" + GetParam().name);
  }

  std::unique_ptr<render::SdlRenderer> renderer;
  engine::GameObject* overlayObject = nullptr;
  TutorialUI* overlay = nullptr;
};

TEST_P(TutorialUIScreenshotTest, HintOnTheSlotTabAndTheGuidesDialog) {
  std::string error;
  renderer = screens::AttachRenderer(uiSystem, error);
  ASSERT_TRUE(renderer) << error;
  I18N::instance()->setLanguage(GetParam().code);
  StartMainScreen();
  PlaceOverlay();

  engine::GameObject* slotTab = root->FindChild("TabBar/Slot");
  ASSERT_NE(slotTab, nullptr);
  auto& marker = slotTab->AddComponent<TabMarker>();
  bool switched = false;
  marker.action = [&] { switched = true; };
  overlay->SetStringKey("^notify_description");
  overlay->SetDefaultText();
  overlay->ShowHintMask(&marker, {}, true, true);
  runtime.Step(450.0);
  Save("tutorial_hint_slot_tab");

  ASSERT_TRUE(input.Tap(overlay->m_interactButton->GetGameObject())) << input.LastError();
  EXPECT_TRUE(switched);

  overlay->SetDefaultBlackBackground();
  overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::None, false,
                         {}, "^tutorial_npc_name", {"^tutorial3_friendList_warning"});
  runtime.Step(3000.0);
  Save("tutorial_npc_dialog");
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialUIScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace game
