/*
 * Runs GameCore inside the test engine and checks when its nine modules appear, in what order they
 * are released and which first screen follows. The fixture resets the static state of
 * GameFramework and GameCore around each test, and its trace hook stores every build or release
 * event beside a snapshot of the modules present at that moment. Tests add objects to one scene,
 * with FirebaseManager ahead of GameCore where both are used, and then step frames, because adding
 * the component builds no module by itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/startup/DevEnvUI.h"
#include "src/startup/FirebaseManager.h"

namespace {

using game::GameCore;

// Slot i must name the same module here and in PresentModules. FirstPresent relies on it when it
// turns "the first n built" into "the first n slots true".
constexpr std::array<const char*, 9> kCreationOrder = {
    "Time", "Resource", "DataTable", "Network", "SpriteLoader", "Event", "Audio", "GameData", "UI"};

std::array<bool, 9> PresentModules() {
  return {GameCore::Time() != nullptr,
          GameCore::Resource() != nullptr,
          GameCore::DataTable() != nullptr,
          GameCore::Network() != nullptr,
          GameCore::SpriteLoader() != nullptr,
          GameCore::Event() != nullptr,
          GameCore::Audio() != nullptr,
          GameCore::GameData() != nullptr,
          GameCore::UI() != nullptr};
}

// The first `count` modules of the creation order present, the rest absent.
std::array<bool, 9> FirstPresent(size_t count) {
  // The braces set all slots to false. FirstPresent(2) then marks only Time and Resource, and a
  // count above 9 would write past the array.
  std::array<bool, 9> expected{};
  for (size_t i = 0; i < count; ++i)
    expected[i] = true;
  return expected;
}

void SetDevelopEnv(bool on) {
  settings::Settings values;
  values.SetBool("developer.isDevelopEnv", on);
  settings::Settings::SetCurrent(values);
}

class GameCoreTest : public ::testing::Test {
 protected:
  GameCoreTest() {
    game::GameFramework::ResetForTests();
    GameCore::ResetForTests();
    SetDevelopEnv(false);
    // Home gets an empty builder, because HomeLoaded only asks whether the scene was opened.
    runtime.GetEngine().Scenes().Register("Home", [](engine::Scene&) {});
    GameCore::SetModuleTraceForTests([this](std::string_view event) {
      // The event is a view, so its text is copied into the vector to outlast the call.
      trace.emplace_back(event);
      presentAtTrace.push_back(PresentModules());
    });
  }
  ~GameCoreTest() override {
    // The hook captures this fixture, so it goes first. The runtime is declared before the two
    // vectors and is therefore destroyed after them, when a late event would write into dead
    // storage.
    GameCore::SetModuleTraceForTests({});
    GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
    settings::Settings::SetCurrent(settings::Settings());
  }

  engine::Scene& Init() {
    // The scene is made on first use and kept, so all objects of a test share it.
    if (m_init == nullptr)
      m_init = &runtime.GetEngine().Scenes().CreateScene("Init");
    return *m_init;
  }
  engine::GameObject& AddObject(const char* name) { return Init().CreateGameObject(name); }
  bool HomeLoaded() { return runtime.GetEngine().Scenes().GetSceneByName("Home") != nullptr; }

  engine::TestRuntime runtime;
  std::vector<std::string> trace;
  std::vector<std::array<bool, 9>> presentAtTrace;

 private:
  engine::Scene* m_init = nullptr;
};

TEST_F(GameCoreTest, BuildsEachModuleAfterStoringThePreviousAndReleasesInReverse) {
  AddObject("FirebaseManager").AddComponent<game::FirebaseManager>();
  auto& core = AddObject("GameCore");
  core.AddComponent<GameCore>();
  EXPECT_EQ(GameCore::Instance(), core.GetComponent<GameCore>());
  EXPECT_EQ(PresentModules(), FirstPresent(0)) << "nothing exists before the first frame";

  runtime.StepFrames(1);
  ASSERT_EQ(trace.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(trace[i], std::string("+") + kCreationOrder[i]);
    // The event comes after the module is stored: at i = 0 the snapshot holds Time alone, at i = 8
    // all nine.
    EXPECT_EQ(presentAtTrace[i], FirstPresent(i + 1)) << "after building " << kCreationOrder[i];
  }

  // Emptied so that the release events start again at index 0.
  trace.clear();
  presentAtTrace.clear();
  engine::Destroy(core);
  runtime.StepFrames(1);
  ASSERT_EQ(trace.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    // Release runs backwards: i = 0 gives slot 8, UI, and FirstPresent(8) expects only UI to be
    // gone by the time its event is raised.
    const size_t released = 8 - i;
    EXPECT_EQ(trace[i], std::string("-") + kCreationOrder[released]);
    EXPECT_EQ(presentAtTrace[i], FirstPresent(released)) << "after releasing " << trace[i];
  }
  EXPECT_EQ(GameCore::Instance(), nullptr);
}

TEST_F(GameCoreTest, ASecondGameCoreDestroysItsOwnObjectAndTouchesNoModule) {
  AddObject("FirebaseManager").AddComponent<game::FirebaseManager>();
  auto& first = AddObject("GameCore");
  first.AddComponent<GameCore>();
  auto& second = AddObject("GameCore (copy)");
  second.AddComponent<GameCore>();

  // The copy is already dead before any frame has run, so the refusal happens while the component
  // is being added.
  EXPECT_FALSE(second.IsAlive());
  EXPECT_EQ(GameCore::Instance(), first.GetComponent<GameCore>());
  runtime.StepFrames(2);  // the copy is reaped; its OnDestroy must release nothing
  // Nine events are the first core's builds. A second build or any release by the copy would raise
  // the number.
  EXPECT_EQ(trace.size(), 9u);
  EXPECT_EQ(PresentModules(), FirstPresent(9));
  EXPECT_EQ(GameCore::Instance(), first.GetComponent<GameCore>());
}

struct FirstScreenCase {
  const char* name;
  bool hasFirebaseManager;
  bool isDevelopEnv;
  bool hasDevEnvUI;
  bool expectChooser;
};

// GoogleTest finds this by name and prints the case name on failure instead of the raw bytes of
// the struct.
void PrintTo(const FirstScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class GameCoreFirstScreenTest : public GameCoreTest,
                                public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(GameCoreFirstScreenTest, OpensTheChooserOnlyInADeveloperBuildWithAChooser) {
  const auto& param = GetParam();
  SetDevelopEnv(param.isDevelopEnv);
  if (param.hasFirebaseManager)
    AddObject("FirebaseManager").AddComponent<game::FirebaseManager>();
  game::DevEnvUI* chooser = nullptr;
  if (param.hasDevEnvUI)
    chooser = &AddObject("DevEnvUI").AddComponent<game::DevEnvUI>();
  AddObject("GameCore").AddComponent<GameCore>();

  runtime.Step(200);
  // Without a chooser object the pointer stays null and counts as "not open", so one check serves
  // all rows.
  EXPECT_EQ(chooser != nullptr && chooser->IsOpen(), param.expectChooser);
  EXPECT_EQ(HomeLoaded(), !param.expectChooser);
  EXPECT_EQ(PresentModules(), FirstPresent(9));
}

// The second row has all three conditions and opens the chooser. Each other row takes away exactly
// one of them and must load Home instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameCoreFirstScreenTest,
    ::testing::Values(FirstScreenCase{"ReleaseBuild", true, false, true, false},
                      FirstScreenCase{"DeveloperBuildWithChooser", true, true, true, true},
                      FirstScreenCase{"DeveloperBuildWithoutChooser", true, true, false, false},
                      FirstScreenCase{"NoFirebaseManager", false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameCoreTest, ModulesFindTheComponentsRegisteredBeforeTheFirstFrameOnly) {
  AddObject("FirebaseManager").AddComponent<game::FirebaseManager>();
  auto& audio = AddObject("Audio").AddComponent<game::AudioComponent>();
  AddObject("GameCore").AddComponent<GameCore>();
  engine::LogCapture log;
  runtime.StepFrames(1);
  auto& lateUi = AddObject("UI").AddComponent<game::UIComponent>();

  EXPECT_EQ(GameCore::Audio()->Component(), &audio);
  EXPECT_EQ(GameCore::UI()->Component(), nullptr) << "the module looked once, before it existed";
  // The framework does find the late component, which shows that the module keeps the result of
  // its own early lookup.
  EXPECT_EQ(game::GameFramework::GetComponent<game::UIComponent>(), &lateUi);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UIComponent"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "AudioComponent"));
}

}  // namespace
