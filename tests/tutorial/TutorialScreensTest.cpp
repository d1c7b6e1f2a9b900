#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/startup/GameScenes.h"
#include "src/startup/LoadTableTask.h"
#include "src/tutorial/TutorialManager.h"
#include "src/tutorial/TutorialType.h"
#include "src/tutorial/TutorialUI.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/screens/ShippedContent.h"
#include "tests/startup/ServicesFixture.h"

namespace game {
namespace {

using screens::LanguageCase;

bool IsKey(const std::string& piece) {
  return piece.rfind('^', 0) == 0;
}

// What a dialog shows for its pieces: keys translated, other pieces as they are, each
// followed by a space.
std::string DialogText(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces)
    text += (IsKey(piece) ? Extension::Translate(piece) : piece) + " ";
  return text;
}

// The hint line's text for its pieces: keys translated, other pieces as they are.
std::string HintText(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces)
    text += IsKey(piece) ? Extension::Translate(piece) : piece;
  return text;
}

// The play scene as the game builds it, for a player whose stored tutorial progress and test
// group the test sets, drawn by the software renderer with the game's fonts and pictures.
class TutorialScreensFixture : public screens::ShippedCatalogue,
                               public startuptest::ServicesFixture {
 protected:
  explicit TutorialScreensFixture(const LanguageCase& language)
      : shots(runtime, uiSystem, language) {
    PlayerDataController::UseStore(&store);
    // The dialogs lie above the play scene and their back panel covers the screen, as the
    // game's dialog canvas does.
    engine::GameObject& dialogs = *init->GetRootGameObjects().front();
    dialogs.GetComponent<ui::Canvas>()->SetSortingOrder(10);
    ui::RectOf(*dialogs.FindChild("PopupGroup/BlockPanel")).Stretch();
  }
  ~TutorialScreensFixture() override {
    GameUtility::SetSystemParams({});
    PlayerDataController::UseStore(nullptr);
  }

  // Starts the play scene with `progress` stored and `group` as the tutorial's test group; the
  // world map starts the tutorial once its loading overlay has closed.
  void StartPlayScene(TutorialType progress, const std::string& group) {
    RemoteConfig().SetRemoteValues({{"tutorial_type", group}});
    StartedFirebaseManager();
    ASSERT_TRUE(shots) << shots.Error();

    ASSERT_TRUE(ReadCatalogue(runtime));
    DataTableModule* tables = GameCore::DataTable();
    ASSERT_NE(tables, nullptr);
    LoadTableTask::LoadGameTables(*tables);
    ASSERT_TRUE(runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }));
    // What the game server sends a player: the shop, more cities and the friends tab on.
    GameUtility::SetSystemParams({{1, 1}, {2, 1}, {3, 1}});
    PlayerDataController::SetName("Guest435950");
    PlayerDataController::SetSavedProfile("pop_portrait_03");
    PlayerDataController::SetTutorialProgress(static_cast<int32_t>(progress));

    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    GameScenes::BuildGame(scene);
    ASSERT_NE(TutorialManager::Instance(), nullptr);
    overlay = TutorialManager::Instance()->m_tutorialUI.Get();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(runtime.RunUntil([] { return TutorialManager::Instance()->InTutorial; }, 15000))
        << "the map never started the tutorial";
  }

  // Every shown label of the play scene, its dialogs and the overlay fits its box and reads
  // a text the language file has.
  void ExpectEveryLabelFits() {
    for (engine::Scene* scene : {init, runtime.GetEngine().Scenes().GetSceneByName("Game")}) {
      for (engine::GameObject* root : scene->GetRootGameObjects()) {
        if (root->GetComponent<ui::Canvas>() == nullptr)
          continue;
        screens::ExpectEveryLabelFits(*root, root->GetName(), {.slack = 0.5f, .skipEmpty = true});
        ExpectNoMissingTranslation(*root, root->GetName());
      }
    }
  }

  static void ExpectNoMissingTranslation(engine::GameObject& object, const std::string& path) {
    if (!object.ActiveInHierarchy())
      return;
    const std::string missing = I18N::instance()->_noTranslationText.substr(
        0, I18N::instance()->_noTranslationText.find('{'));
    if (const auto* label = object.GetComponent<ui::TextLabel>()) {
      EXPECT_EQ(label->GetText().find(missing), std::string::npos) << path;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
      engine::GameObject& child = object.GetChild(i);
      ExpectNoMissingTranslation(child, path + "/" + child.GetName());
    }
  }

  void Save(const std::string& name) { shots.Save("tutorial/" + name); }

  // The mean brightness of a strip of the screen, drawn now.
  float Brightness(int x0, int y0, int x1, int y1) {
    runtime.StepFrames(1);
    float sum = 0.0f;
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
      for (int x = x0; x < x1; x += 2) {
        const render::Color pixel = shots.Renderer().PixelAt(x, y);
        sum += (pixel.r + pixel.g + pixel.b) / 3.0f;
        ++count;
      }
    }
    return count ? sum / static_cast<float>(count) : 0.0f;
  }

  AlertPopup* Alert() {
    return dynamic_cast<AlertPopup*>(GameCore::UI()->GetUI(UIPageType::AlertPopup));
  }

  bool IsPageOpen(UIPageType type) {
    for (UIPageType open : GameCore::UI()->OpenUITypes()) {
      if (open == type)
        return true;
    }
    return false;
  }

  screens::ScreenshotSession shots;
  storage::KeyValueStore store = storage::KeyValueStore::InMemory();
  TutorialUI* overlay = nullptr;
};

// What a script's first step puts on the screen.
enum class FirstStep { GuideDialog, Hint, NameDialog };

struct FirstStepCase {
  const char* name;
  TutorialType progress;
  const char* group;
  FirstStep shows;
  std::vector<std::string> keys;  // the guide's dialog or the hint line
};

const std::vector<FirstStepCase>& FirstSteps() {
  static const std::vector<FirstStepCase> cases = {
      {"first_building_guide",
       TutorialType::None,
       "A",
       FirstStep::GuideDialog,
       {"^tutorial1_dialog_1_1", "^tutorial1_dialog_1_2"}},
      {"first_building_hint",
       TutorialType::None,
       "B",
       FirstStep::Hint,
       {"^tutorial1_dialog_1_1", "\n\n", "^tutorial1_dialog_1_2"}},
      {"name_change_guide",
       TutorialType::CreateFirstBuilding,
       "A",
       FirstStep::GuideDialog,
       {"^tutorial2_dialog_1"}},
      {"name_change_dialog", TutorialType::CreateFirstBuilding, "B", FirstStep::NameDialog, {}},
      {"slot_machine_guide",
       TutorialType::NameChange,
       "A",
       FirstStep::GuideDialog,
       {"^tutorial3_dialog_1_1", "^tutorial3_dialog_1_2"}},
      {"slot_machine_hint",
       TutorialType::NameChange,
       "B",
       FirstStep::Hint,
       {"^tutorial3_dialog_1_1", "\n\n", "^tutorial3_dialog_1_2"}},
  };
  return cases;
}

class TutorialFirstStepScreenTest
    : public TutorialScreensFixture,
      public ::testing::WithParamInterface<std::tuple<LanguageCase, FirstStepCase>> {
 protected:
  TutorialFirstStepScreenTest() : TutorialScreensFixture(std::get<0>(GetParam())) {}
};

// Each part's first screen, as a new player meets it: the guide's words, or the hint with its
// line over a dimmed screen, or the name dialog; its texts translated and inside their boxes.
TEST_P(TutorialFirstStepScreenTest, ShowsItsTranslatedTextsInsideTheirBoxes) {
  const FirstStepCase& step = std::get<1>(GetParam());
  StartPlayScene(step.progress, step.group);
  ASSERT_FALSE(HasFatalFailure());
  switch (step.shows) {
    case FirstStep::GuideDialog: {
      const std::string text = DialogText(step.keys);
      ASSERT_TRUE(runtime.RunUntil([&] { return overlay->m_npcDialog->GetText() == text; }, 10000))
          << "shown: \"" << overlay->m_npcDialog->GetText() << "\"";
      EXPECT_TRUE(overlay->InDialogSequence()) << "still on screen, not fading";
      break;
    }
    case FirstStep::Hint: {
      ASSERT_TRUE(runtime.RunUntil([&] { return overlay->IsHintShown(); }, 10000));
      EXPECT_EQ(overlay->m_hintMessage->GetText(), HintText(step.keys));
      runtime.Step(600.0);  // the loading overlay's fade has ended
      // The black cover dims what lies under it; measured on the map beside the hint.
      engine::GameObject& cover = overlay->m_backgroundCover->GetGameObject();
      const float dimmed = Brightness(10, 260, 170, 360);
      cover.SetActive(false);
      const float bright = Brightness(10, 260, 170, 360);
      cover.SetActive(true);
      EXPECT_NEAR(dimmed / bright, 0.6f, 0.05f) << "dimmed " << dimmed << ", bright " << bright;
      break;
    }
    case FirstStep::NameDialog:
      // The overlay steps aside for the player to use the dialog itself.
      ASSERT_TRUE(runtime.RunUntil(
          [&] { return IsPageOpen(UIPageType::NameChangePopup) && !overlay->IsOpen(); }, 10000));
      break;
  }
  runtime.Step(600.0);  // the finger and rings come round, pictures arrive
  ExpectEveryLabelFits();
  Save(step.name);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TutorialFirstStepScreenTest,
                         ::testing::Combine(screens::BothLanguages(),
                                            ::testing::ValuesIn(FirstSteps())),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  std::get<0>(info.param).name;
                         });

class TutorialScreenTest : public TutorialScreensFixture,
                           public ::testing::WithParamInterface<LanguageCase> {
 protected:
  TutorialScreenTest() : TutorialScreensFixture(GetParam()) {}
};

// After the slot part the reward alert opens at once: its lines translated, the reward word in
// its tag's colour, both badges' amounts inside their boxes, the overlay out of the way.
TEST_P(TutorialScreenTest, TheRewardAlertShowsItsTextsAndBadgesInsideTheirBoxes) {
  StartPlayScene(TutorialType::SlotMachine, "A");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(runtime.RunUntil([&] { return IsPageOpen(UIPageType::AlertPopup); }, 10000));
  runtime.Step(600.0);
  AlertPopup* alert = Alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_FALSE(overlay->IsOpen());
  EXPECT_EQ(alert->_explanationText->GetVisibleText(), Extension::Translate("^text_reward"));
  std::vector<std::string> lines;
  engine::GameObject* info = alert->GetGameObject().FindChild("Box/InfoList");
  ASSERT_NE(info, nullptr);
  for (size_t i = 0; i < info->ChildCount(); ++i) {
    engine::GameObject& row = info->GetChild(i);
    if (row.ActiveInHierarchy())
      lines.push_back(row.GetComponent<ui::TextLabel>()->GetText());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{Extension::Translate("^tutorial_end_dialog_4"),
                                             Extension::Translate("^tutorial_end_dialog_5")}));
  ExpectEveryLabelFits();
  Save("end_alert");
}

// The guide's longest words, and the greeting with the longest name a player may choose, stay
// inside the dialog panel.
TEST_P(TutorialScreenTest, TheGuidesLongestWordsStayInsideThePanel) {
  StartPlayScene(TutorialType::NameChange, "A");
  ASSERT_FALSE(HasFatalFailure());
  // The slot part's own first words come first; each dialog below replaces the one before.
  ASSERT_TRUE(runtime.RunUntil([&] { return overlay->InDialogSequence(); }, 10000));
  const std::string greeting = Extension::Format(Extension::Translate("^tutorial2_dialog_2"),
                                                 {FormatArg(std::string("WWWWWWWWWWWW"))});
  const struct {
    const char* name;
    std::vector<std::string> keys;
  } dialogs[] = {
      {"guide_first_house", {"^text_great!", "^tutorial1_dialog_3"}},
      {"guide_attack_note", {"^tutorial3_attack_popup"}},
      {"guide_raid_note", {"^tutorial3_raid_popup"}},
      {"guide_greeting", {greeting}},
  };
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::None, false,
                           {}, "^tutorial_npc_name", dialog.keys);
    const std::string text = DialogText(dialog.keys);
    ASSERT_TRUE(runtime.RunUntil([&] { return overlay->m_npcDialog->GetText() == text; }, 10000));
    runtime.Step(300.0);
    screens::ExpectEveryLabelFits(overlay->GetGameObject(), "TutorialUI", {.slack = 0.5f});
    Save(dialog.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialScreenTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace game
