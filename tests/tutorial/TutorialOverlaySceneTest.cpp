#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Prefab.h"
#include "platform/render/RichText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "src/framework/Extension.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/startup/GameScenes.h"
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

// The play scene's main screen on the map, with the overlay the play scene makes for the
// tutorial above the dialog layer.
// The shipped catalogue comes first, so that the sprite loader reads the overlay's pictures.
class TutorialOverlaySceneTest : public screens::ShippedCatalogue,
                                 public slotpage::SlotPageFixture {
 protected:
  explicit TutorialOverlaySceneTest(
      engine::SystemLanguage language = engine::SystemLanguage::English)
      : SlotPageFixture(language) {
    EXPECT_TRUE(ReadCatalogue(runtime));  // before the bars ask for their pictures
  }

  void PlaceOverlay() {
    overlay = GameScenes::CreateTutorialOverlay(*root->GetScene());
    ASSERT_NE(overlay, nullptr);
    overlayObject = &overlay->GetGameObject();
    runtime.StepFrames(1);
  }

  AlertPopup* Alert() {
    return dynamic_cast<AlertPopup*>(GameCore::UI()->GetUI(UIPageType::AlertPopup));
  }

  engine::GameObject* overlayObject = nullptr;
  TutorialUI* overlay = nullptr;
};

// The end of the tutorial opens its reward alert beneath the overlay and then hides the
// overlay: the box is out of reach while the cover catches taps, and pressable after.
TEST_F(TutorialOverlaySceneTest, TheCoverLiesAboveTheDialogsUntilTheOverlayCloses) {
  StartMainScreen();
  PlaceOverlay();
  EXPECT_FALSE(overlay->IsOpen()) << "hidden until a tutorial shows it";
  ASSERT_TRUE(input.Tap(TabPath("Friend"))) << input.LastError();
  runtime.Step(400.0);

  overlay->OpenTutorial();
  overlay->OpenInteractable();
  overlay->SetDefaultBlackBackground();
  int pressed = 0;
  AlertPopup::Open("^text_reward", "^text_check_internet", "^text_yeah!", [&] { ++pressed; });
  runtime.Step(500.0);
  AlertPopup* alert = Alert();
  ASSERT_NE(alert, nullptr);
  engine::GameObject& confirm = alert->_confirmButton->GetGameObject();
  EXPECT_FALSE(input.Tap(confirm)) << "the cover is over the box";
  EXPECT_FALSE(input.Tap(TabPath("Map"))) << "and over the screen";
  EXPECT_EQ(pressed, 0);

  overlay->CloseTutorial();
  EXPECT_TRUE(input.Tap(confirm)) << input.LastError();
  runtime.Step(500.0);
  EXPECT_EQ(pressed, 1);
}

class TutorialUIScreenshotTest : public TutorialOverlaySceneTest,
                                 public ::testing::WithParamInterface<LanguageCase> {
 protected:
  TutorialUIScreenshotTest() : TutorialOverlaySceneTest(GetParam().language) {}

  void Save(const std::string& name) {
    runtime.Step(300.0);  // sprites arrive
    ExpectEveryLabelFits(*overlayObject, "TutorialUI", {.slack = 0.5f, .skipEmpty = true});
    shots.Save(name);
  }

  // Drawn pixels inside `label`'s box within a few hundredths of `color`.
  int PixelsNear(const ui::TextLabel& label, render::Color color) {
    const auto corners = ui::RectOf(label.GetGameObject()).GetWorldCorners();
    int found = 0;
    for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[1].y); ++y) {
      for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x) {
        const render::Color pixel = shots.Renderer().PixelAt(x, y);
        found += std::fabs(pixel.r - color.r) < 0.03f && std::fabs(pixel.g - color.g) < 0.03f &&
                         std::fabs(pixel.b - color.b) < 0.03f
                     ? 1
                     : 0;
      }
    }
    return found;
  }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

constexpr render::Color kNameOrange{0xF6 / 255.0f, 0x7B / 255.0f, 0x10 / 255.0f, 1.0f};
constexpr render::Color kRewardRed{0xFF / 255.0f, 0x68 / 255.0f, 0x60 / 255.0f, 1.0f};

TEST_P(TutorialUIScreenshotTest, HintOnTheSlotTabAndTheGuidesDialog) {
  ASSERT_TRUE(shots) << shots.Error();
  StartMainScreen();
  PlaceOverlay();
  overlay->OpenTutorial();
  overlay->OpenInteractable();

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
  const ui::TextLabel& name = *overlay->m_npcName;
  EXPECT_EQ(name.GetVisibleText(), "[" + Extension::Translate("^tutorial_npc_name") + "]");
  EXPECT_GT(PixelsNear(name, kNameOrange), 15) << "the name line is drawn in its tag's orange";
}

// The end alert's explanation draws its tagged word in the tag's colour, and a player's name
// escaped into the same label shows its would-be tags as written.
TEST_P(TutorialUIScreenshotTest, TheEndAlertsRewardWordDrawsInItsTagsColour) {
  ASSERT_TRUE(shots) << shots.Error();
  StartMainScreen();
  AlertPopup::Open("^text_congrats",
                   Extension::Format("<color=#FF6860>{0}</color>",
                                     {FormatArg(Extension::Translate("^text_reward"))}),
                   "^text_yeah!", {});
  runtime.Step(500.0);
  AlertPopup* alert = Alert();
  ASSERT_NE(alert, nullptr);
  ui::TextLabel& explanation = *alert->_explanationText;
  EXPECT_EQ(explanation.GetVisibleText(), Extension::Translate("^text_reward"));
  runtime.Step(300.0);
  ExpectEveryLabelFits(alert->GetGameObject(), "AlertPopup", {.slack = 0.5f, .skipEmpty = true});
  shots.Save("tutorial_end_alert");
  EXPECT_GT(PixelsNear(explanation, kRewardRed), 15);
  EXPECT_EQ(PixelsNear(explanation, render::Color::White()), 0) << "no untagged text";

  const std::string name = "<color=#00FF00>Mallory</color>";
  explanation.SetText(
      Extension::Format("<color=#FF6860>{0}</color>", {FormatArg(render::RichText::Escape(name))}));
  runtime.StepFrames(1);
  EXPECT_EQ(explanation.GetVisibleText(), name);
  EXPECT_EQ(PixelsNear(explanation, render::Color{0, 1, 0, 1}), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialUIScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace game
