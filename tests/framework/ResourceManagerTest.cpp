/*
 * Drives game::ResourceManager with files in a temporary directory and texts registered in memory,
 * and checks both what is answered and when. SetUp writes the files, waits for the catalogue to
 * initialise and only then builds the manager. A test then issues requests, steps frames through
 * Settle so that pending loads finish, and reads what the Recorder's callbacks appended, in order
 * of arrival. Answers expected inside a call are checked without any Settle in between, so adding
 * frames there would hide a regression.
 */
#include "src/framework/ResourceManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/TextAsset.h"
#include "platform/engine/TestRuntime.h"

namespace {

using game::LoadAssetCallbacks;

// One callback as seen by the test. A failure leaves text empty, and userData stays -1 when the
// request's data was not an int.
struct Answer {
  std::string kind;  // "ok" or the failure text
  std::string name;
  std::string text;
  int userData = -1;
};

// Records every answer; user data is an int.
class Recorder {
 public:
  // The lambdas keep a raw pointer to this recorder, so it must still be alive whenever a load
  // answers.
  std::shared_ptr<const LoadAssetCallbacks> Both() {
    return std::make_shared<LoadAssetCallbacks>(
        [this](const std::string& name, const std::shared_ptr<assets::Asset>& asset,
               const std::any& data) {
          answers.push_back({"ok", name, TextOf(asset), IntOf(data)});
        },
        [this](const std::string& name, const std::string& error, const std::any& data,
               const std::shared_ptr<assets::Asset>&) {
          answers.push_back({error, name, "", IntOf(data)});
        });
  }
  // Leaves the failure callback out, so a failed load has no way to add an answer.
  std::shared_ptr<const LoadAssetCallbacks> SuccessOnly() {
    return std::make_shared<LoadAssetCallbacks>([this](const std::string& name,
                                                       const std::shared_ptr<assets::Asset>& asset,
                                                       const std::any& data) {
      answers.push_back({"ok", name, TextOf(asset), IntOf(data)});
    });
  }
  static std::string TextOf(const std::shared_ptr<assets::Asset>& asset) {
    // The cast gives null for a null asset as well as for an asset of another type; both read as
    // empty text.
    auto text = std::dynamic_pointer_cast<assets::TextAsset>(asset);
    return text ? text->Text() : "";
  }
  static int IntOf(const std::any& data) {
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, which is
    // what makes the -1 fallback possible.
    const int* value = std::any_cast<int>(&data);
    return value ? *value : -1;
  }
  std::vector<Answer> answers;
};

class ResourceManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's directory, which TearDown deletes.
    root = std::filesystem::temp_directory_path() /
           ("qm-resources-" + std::to_string(::getpid()) + "-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // catalogue can read it. No gone.csv is written, which makes "gone" an entry that fails to
    // load.
    std::ofstream(root / "a.csv") << "catalogue text";
    std::ofstream(root / "catalogue.json")
        << R"({"entries": {"table": {"file": "a.csv"}, "shared": {"file": "a.csv"}, "gone": {"file": "gone.csv"}}})";
    assets::AssetCatalogue::Options options;
    options.contentRoot = root.string();
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    // Initialisation needs running frames to finish. A request made to an uninitialised catalogue
    // fails at once with "Failed", as a later test shows.
    runtime.RunUntil([&] { return init->IsDone(); });
    // The name "shared" is in both sources with different texts, so the text of an answer tells
    // which source it came from.
    builtin.RegisterText("shared", "built-in text");
    builtin.RegisterText("Audio/SlotStop", "clip stand-in");
    manager = std::make_unique<game::ResourceManager>(builtin, catalogue);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  void Settle() { runtime.StepFrames(3); }

  // Members are destroyed in reverse order, so the manager goes before the catalogue, the built-in
  // resources and the runtime it was set up with.
  engine::TestRuntime runtime;
  std::filesystem::path root;
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::unique_ptr<game::ResourceManager> manager;
  Recorder recorder;
};

TEST_F(ResourceManagerTest, LoadedAssetAnswersInsideTheCallWithTheNewUserData) {
  manager->LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 1);
  EXPECT_TRUE(recorder.answers.empty());
  Settle();
  ASSERT_EQ(recorder.answers.size(), 1u);
  // No frame runs between this call and the check, so the second answer can only have come from
  // inside the call. It must carry 2, not the 1 stored with the first request.
  manager->LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 2);
  ASSERT_EQ(recorder.answers.size(), 2u);
  EXPECT_EQ(recorder.answers[1].text, "catalogue text");
  EXPECT_EQ(recorder.answers[1].userData, 2);
}

TEST_F(ResourceManagerTest, RequestFromInsideTheSuccessCallbackIsAnsweredAtOnce) {
  bool inner = false;
  // The outer callback records nothing itself, so a non-empty answer list right after the nested
  // call proves that the nested request was answered before it returned.
  auto callbacks = std::make_shared<LoadAssetCallbacks>(
      [&](const std::string&, const std::shared_ptr<assets::Asset>&, const std::any&) {
        manager->LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 9);
        inner = !recorder.answers.empty();
      });
  manager->LoadAssetAsync<assets::TextAsset>("table", callbacks, 1);
  Settle();
  EXPECT_TRUE(inner);
}

TEST_F(ResourceManagerTest, TwoRequestsInOneFrameBothGetExactlyOneAnswer) {
  manager->LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 1);
  manager->LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 2);
  Settle();
  ASSERT_EQ(recorder.answers.size(), 2u);
  // The sum accepts either order but not a repeated answer: 1 + 2 is 3, while one request answered
  // twice would give 2 or 4.
  EXPECT_EQ(recorder.answers[0].userData + recorder.answers[1].userData, 3);
}

TEST_F(ResourceManagerTest, FailuresCarryTheirTextsAndALaterRequestLoadsAgain) {
  manager->LoadAssetAsync<assets::TextAsset>("gone", recorder.Both(), 1);
  manager->LoadResourceAsync<assets::TextAsset>("Audio/Nothing", recorder.Both(), 2);
  Settle();
  ASSERT_EQ(recorder.answers.size(), 2u);
  EXPECT_EQ(recorder.answers[0].kind, "Failed to load addressable asset");
  EXPECT_EQ(recorder.answers[1].kind, "Load asset Failed!");
  // With the file now present, a repeat can succeed only if the manager starts a fresh load
  // instead of replaying the stored failure.
  std::ofstream(root / "gone.csv") << "back";
  manager->LoadAssetAsync<assets::TextAsset>("gone", recorder.Both(), 3);
  EXPECT_EQ(recorder.answers.size(), 2u) << "a failed record answers nothing at once";
  Settle();
  EXPECT_EQ(recorder.answers.back().text, "back");

  assets::AssetCatalogue::Options options;
  auto uninitialised = std::make_shared<assets::AssetCatalogue>(options);
  // A second manager over a catalogue that was never initialised. It reports the failure inside
  // the call and keeps no record under the name.
  game::ResourceManager early(builtin, uninitialised);
  early.LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 4);
  EXPECT_EQ(recorder.answers.back().kind, "Failed");
  EXPECT_FALSE(early.HasRecord("table"));
}

TEST_F(ResourceManagerTest, BothSourcesShareOneRecordPerName) {
  manager->LoadResourceAsync<assets::TextAsset>("shared", recorder.Both(), 1);
  Settle();
  // The catalogue has "catalogue text" under this name, yet the record made by the built-in load
  // answers first, inside the call.
  manager->LoadAssetAsync<assets::TextAsset>("shared", recorder.Both(), 2);
  ASSERT_EQ(recorder.answers.size(), 2u);
  EXPECT_EQ(recorder.answers[1].text, "built-in text");
}

TEST_F(ResourceManagerTest, MissingCallbacksAreIgnoredAndSilentFailuresStaySilent) {
  // Without callbacks there is nobody to answer, so the request must not even create a record.
  manager->LoadAssetAsync<assets::TextAsset>("table", nullptr, 1);
  EXPECT_FALSE(manager->HasRecord("table"));
  manager->LoadAssetAsync<assets::TextAsset>("gone", recorder.SuccessOnly(), 1);
  Settle();
  EXPECT_TRUE(recorder.answers.empty());
  try {
    // The constructor itself must throw, so a callback set without a success function can never
    // reach a manager.
    LoadAssetCallbacks invalid(nullptr);
    FAIL() << "accepted a missing success callback";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "[Resource] SuccessCallback cannot be null");
  }
}

// The recorder copies texts and holds no asset pointers, so the recorded answers cannot keep an
// asset loaded here.
TEST_F(ResourceManagerTest, UnloadReleasesTheRecordAndTheAsset) {
  manager->LoadAssetAsync<assets::TextAsset>("table", recorder.Both(), 1);
  manager->LoadResourceAsync<assets::TextAsset>("Audio/SlotStop", recorder.Both(), 2);
  Settle();
  recorder.answers.clear();
  EXPECT_TRUE(catalogue->IsLoaded("table"));
  manager->UnloadAsset("table");
  manager->UnloadAsset("Audio/SlotStop");
  // Unloading a name that was never requested has to be harmless.
  manager->UnloadAsset("never");
  EXPECT_FALSE(manager->HasRecord("table"));
  EXPECT_FALSE(catalogue->IsLoaded("table"));
  EXPECT_FALSE(builtin.IsLoaded("Audio/SlotStop"));
}

}  // namespace
