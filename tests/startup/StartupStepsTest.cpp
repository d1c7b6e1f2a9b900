/*
 * Drives single loading steps, mostly through a FiniteStateMachine on a test runtime, and checks
 * their progress, log warnings and analytics events. Game time moves as a test steps the runtime,
 * so a retry wait is crossed by choosing the step length. Funnel reads a static record in
 * FirebaseManager that outlives a single test, which is why the fixture's constructor resets it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/TestRuntime.h"
#include "src/city/City_table.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/ResourceManager.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/HotfixTask.h"
#include "src/startup/InitTask.h"
#include "src/startup/LoadAssetTask.h"
#include "src/startup/LoadTableTask.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The first parameter's value stands for the step; an event without parameters is listed by its
// own name, so a stray one still shows in a comparison.
std::vector<std::string> Funnel() {
  std::vector<std::string> steps;
  for (const auto& event : FirebaseManager::RecordedEvents())
    steps.push_back(event.parameters.empty() ? event.name : event.parameters[0].second);
  return steps;
}

class StartupStepsTest : public ::testing::Test {
 protected:
  StartupStepsTest() { FirebaseManager::ResetAnalyticsForTests(); }

  engine::TestRuntime runtime;
};

TEST_F(StartupStepsTest, DescriptionDotsCycleFromOneToThree) {
  LoadAssetTask step;
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "."}, {20, "."}, {21, ".."}, {40, ".."}, {41, "..."}, {60, "..."}, {61, "."}};
  int call = 0;
  // StateDescription moves on with each call, twenty calls to a dot count: call 20 still gives one
  // dot, 21 gives two, and 61 is back to one. The numbers must ascend, or the inner loop does not
  // run and text stays empty.
  for (const auto& [number, dots] : expected) {
    std::string text;
    while (call < number) {
      text = step.StateDescription();
      ++call;
    }
    EXPECT_EQ(text, "^loading_message3" + dots) << "call " << number;
  }
}

TEST_F(StartupStepsTest, InitTaskShowsThirtyOnceTheServicesAreUpAndEndsWhenAllAreReady) {
  bool init = false, fetched = false, language = false;
  std::vector<std::string> started;
  InitTask::Readiness readiness;
  readiness.startServices = [&] { started.push_back("services"); };
  readiness.loadLangFile = [&] { started.push_back("language"); };
  // The lambdas read the flags by reference, so the test makes a service ready by setting a
  // variable between frames.
  readiness.isInit = [&] { return init; };
  readiness.isFetchData = [&] { return fetched; };
  readiness.isLangReady = [&] { return language; };
  FiniteStateMachine fsm;
  auto step = std::make_shared<InitTask>(readiness);
  fsm.EnqueueState(step);
  fsm.EnqueueState([] {}, 0);  // a second step, so the machine reports a share of 50
  auto run = fsm.StartFSM();
  runtime.StepFrames(1);
  EXPECT_EQ(started, (std::vector<std::string>{"services", "language"}));
  runtime.StepFrames(3);
  EXPECT_EQ(fsm.CurrentProgress(), 0);
  init = true;
  // No frame runs between setting init and this read, so the progress is computed on demand: 30 in
  // the first of two steps gives 30 / 2 = 15.
  EXPECT_EQ(fsm.CurrentProgress(), 15) << "30 of the step's half";
  fetched = true;
  runtime.StepFrames(3);
  EXPECT_TRUE(Funnel().empty()) << "the language file is still missing";
  language = true;
  runtime.StepFrames(2);
  EXPECT_TRUE(run.IsDone());
  EXPECT_EQ(Funnel(), std::vector<std::string>{"01_Init_Completed"});
}

// Seven tables in a content folder of the test's own; one can be broken and mended.
class LoadTableTaskTest : public StartupStepsTest {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qm-load-tables-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since copy_file fails on an
    // existing target.
    fs::remove_all(root);
    fs::create_directories(root / "tables");
    std::string entries;
    for (const char* name : kTables) {
      fs::copy_file(fs::path(QM_CONTENT_DIR) / "tables" / (std::string(name) + ".csv"),
                    root / "tables" / (std::string(name) + ".csv"));
      entries += std::string(entries.empty() ? "" : ",") + "\"" + name +
                 R"(": {"type": "table", "file": "tables/)" + name + ".csv\"}";
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // catalogue reads it.
    std::ofstream(root / "catalogue.json") << R"({"entries": {)" + entries + "}}";
    assets::AssetCatalogue::Options options;
    options.contentRoot = root.string();
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    resources = std::make_unique<ResourceManager>(builtin, catalogue);
  }
  void TearDown() override { fs::remove_all(root); }

  // Each name is both the catalogue key and the csv file name, so a new one needs a matching file
  // under QM_CONTENT_DIR.
  static constexpr const char* kTables[] = {"ban_string",     "image_key",     "portraits",
                                            "city_table",     "city_building", "iap_product",
                                            "product_in_shop"};
  fs::path root;
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::unique_ptr<ResourceManager> resources;
  DataTableModule tables;
};

TEST_F(LoadTableTaskTest, AFailingTableRestartsTheStepEvery3000MsUntilMended) {
  const fs::path cityTable = root / "tables" / "city_table.csv";
  const fs::path aside = root / "city_table.csv.aside";
  // The catalogue was initialised in SetUp and its entries still name city_table, so a single file
  // load fails. The file waits inside root, where TearDown also removes it.
  fs::rename(cityTable, aside);
  engine::LogCapture log;
  FiniteStateMachine fsm;
  auto step = std::make_shared<LoadTableTask>(StartupModules{nullptr, nullptr, nullptr, &tables});
  fsm.EnqueueState(step);
  auto run = fsm.StartFSM();
  ASSERT_TRUE(runtime.RunUntil([&] { return log.Count(engine::LogLevel::Warning) > 0; }));
  // Progress counts answers, failures included, so 1.0 does not mean success; hasAllTablesLoaded
  // tells that.
  EXPECT_EQ(tables.CurrentLoadProgress(), 1.0f) << "every table answered";
  EXPECT_FALSE(tables.hasAllTablesLoaded());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "(city_table)"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "3000 ms"));
  EXPECT_TRUE(Funnel().empty());

  // Each restart waits 3000 ms of game time and loads every table again.
  const size_t warnings = log.Count(engine::LogLevel::Warning);
  // 2900 ms stays short of the 3000 ms wait; 200 more makes 3100, which is past it.
  runtime.Step(2900);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings);
  runtime.Step(200);
  EXPECT_GT(log.Count(engine::LogLevel::Warning), warnings) << "tried again, failed again";
  EXPECT_FALSE(run.IsDone());

  fs::rename(aside, cityTable);
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));
  EXPECT_TRUE(tables.hasAllTablesLoaded());
  EXPECT_EQ(Funnel(), std::vector<std::string>{"03_LoadTable_Completed"});
  EXPECT_GT(tables.GetDataTable<City_table>()->Count(), 0);
}

TEST_F(StartupStepsTest, ACatalogueThatDoesNotInitialiseRestartsTheContentStep) {
  assets::AssetCatalogue::Options options;
  // The catalogue is handed over uninitialised, so the failure happens inside the step and not in
  // the test's setup.
  options.contentRoot = (fs::temp_directory_path() / "qm-no-such-content").string();
  auto broken = std::make_shared<assets::AssetCatalogue>(options);
  engine::LogCapture log;
  FiniteStateMachine fsm;
  auto step = std::make_shared<HotfixTask>(broken);
  fsm.EnqueueState(step);
  auto run = fsm.StartFSM();
  runtime.StepFrames(3);
  EXPECT_EQ(step->Progress(), HotfixTask::LoadingProgress::Error);
  EXPECT_EQ(fsm.CurrentProgress(), 1);
  EXPECT_EQ(Funnel(), std::vector<std::string>{"02_Hotfix_Completed"}) << "sent on every end";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "catalogue initialisation failed"));
  // Crosses the restart wait. A failed attempt sends one event, so two events mean two attempts.
  runtime.Step(3000);
  runtime.StepFrames(1);
  EXPECT_EQ(Funnel().size(), 2u) << "started over from Initializing";
  EXPECT_FALSE(run.IsDone());
}

}  // namespace
}  // namespace game
