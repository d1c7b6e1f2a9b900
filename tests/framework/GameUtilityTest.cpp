/*
 * Exercises the static helpers of GameUtility: switching objects, setting images, parsing server
 * dates and invite links, reading system parameters and decoding image keys. Most tests are plain
 * calls with expected results. The image key test needs far more, since it writes a small table to
 * disk and loads it through the catalogue, the resource manager and the table module before a key
 * can be resolved.
 */
#include <unistd.h>

#include "src/framework/GameUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/Image.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Image_key.h"
#include "src/framework/ResourceManager.h"

namespace {

using game::GameUtility;

// Counts enable and disable notices, so a switch that changes nothing can be told from one that
// really toggles the object.
class Counter : public engine::Component {
 public:
  int enables = 0;
  int disables = 0;

 protected:
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

TEST(GameUtility, SetObjectActiveSwitchesOnlyOnChangeAndIgnoresAbsentTargets) {
  engine::TestRuntime runtime;
  auto& scene = runtime.GetEngine().Scenes().CreateScene("Init");
  auto& parent = scene.CreateGameObject("parent");
  auto& child = parent.CreateChild("child");
  auto& counter = child.AddComponent<Counter>();
  auto& image = child.AddComponent<ui::Image>();
  GameUtility::SetObjectActive(&child, true);
  // The one enable came from adding the component to an active object. The call above must not add
  // another.
  EXPECT_EQ(counter.enables, 1) << "already on: no notice";
  parent.SetActive(false);
  GameUtility::SetObjectActive(&image, true);  // own flag is on; parents do not count
  EXPECT_TRUE(child.ActiveSelf());
  GameUtility::SetObjectActive(&image, false);
  EXPECT_FALSE(child.ActiveSelf());
  // The casts pick the overload, since a bare nullptr would fit more than one pointer type.
  GameUtility::SetObjectActive(static_cast<engine::GameObject*>(nullptr), true);
  GameUtility::SetObjectActive(static_cast<engine::Component*>(nullptr), true);
  engine::Ref<Counter> ref(&counter);
  engine::Destroy(&child);
  GameUtility::SetObjectActive(ref, true);
  // No frame has run since Destroy, so the object is not yet reaped and its address is still
  // valid. The call must leave its flag off.
  GameUtility::SetObjectActive(&child, true);
  EXPECT_FALSE(child.ActiveSelf());
}

TEST(GameUtility, SetImageSetsAndClears) {
  engine::TestRuntime runtime;
  auto& image = runtime.GetEngine()
                    .Scenes()
                    .CreateScene("Init")
                    .CreateGameObject("i")
                    .AddComponent<ui::Image>();
  auto sprite = render::Sprite::CreateBlank("coin", 4, 4);
  GameUtility::SetImage(&image, sprite);
  EXPECT_EQ(image.GetSprite(), sprite);
  // A null sprite clears the image and does not mean "leave it as it is".
  GameUtility::SetImage(&image, nullptr);
  EXPECT_FALSE(image.GetSprite());
  GameUtility::SetImage(nullptr, sprite);
}

// An expected value of 0 means the text is rejected, so no row uses the epoch itself, which could
// not be told from a failure.
struct DateCase {
  const char* text;
  int64_t seconds;
};

class ServerDates : public testing::TestWithParam<DateCase> {};

TEST_P(ServerDates, ParseOnlyTheExactFormat) {
  EXPECT_EQ(GameUtility::ParseServerDate(GetParam().text), GetParam().seconds) << GetParam().text;
}

// In the first row 1 min 40.250 s gives 100, and .999 in the leap day row is not rounded up
// either. The rejected rows cover a missing fraction, another zone, impossible dates and times,
// stray spaces, a lower-case t, a sign and empty text.
INSTANTIATE_TEST_SUITE_P(Cases, ServerDates,
                         testing::Values(DateCase{"1970-01-01T00:01:40.250Z", 100},
                                         DateCase{"1970-01-01T00:01:40Z", 0},
                                         DateCase{"1970-01-01T00:01:40.250+01:00", 0},
                                         DateCase{"2024-02-29T23:59:59.999Z", 1709251199},
                                         DateCase{"2023-02-29T00:00:00.000Z", 0},
                                         DateCase{"2024-13-01T00:00:00.000Z", 0},
                                         DateCase{"2024-04-31T00:00:00.000Z", 0},
                                         DateCase{"2024-01-01T24:00:00.000Z", 0},
                                         DateCase{"2024-01-01T00:60:00.000Z", 0},
                                         DateCase{" 2024-01-01T00:00:00.000Z", 0},
                                         DateCase{"2024-01-01T00:00:00.000Z ", 0},
                                         DateCase{"2024-01-01t00:00:00.000Z", 0},
                                         DateCase{"+024-01-01T00:00:00.000Z", 0}, DateCase{"", 0}));

TEST(GameUtility, InviterIdentityIsTheFirstRunOfLettersAndDigits) {
  EXPECT_EQ(GameUtility::GetInviterIdentity("https://x.example/i?a=1&inviter=abc123/"), "abc123");
  EXPECT_EQ(GameUtility::GetInviterIdentity("https://x.example/i?a=1&inviter=abc123"), "abc123");
  // The marker includes the leading ampersand, so an inviter given as the first parameter is not
  // found.
  EXPECT_EQ(GameUtility::GetInviterIdentity("https://x.example/i?inviter=abc123"), "");
  // The first marker has no letter or digit after it, so the search moves on to the second and
  // stops at the dash.
  EXPECT_EQ(GameUtility::GetInviterIdentity("&inviter=/&inviter=Z9-x"), "Z9");
  // Each ampersand could begin the marker, so the search must get through a very long run of false
  // starts.
  EXPECT_EQ(GameUtility::GetInviterIdentity(std::string(200000, '&') + "&inviter=q"), "q");
}

TEST(GameUtility, SystemParamsReadZeroWithAWarningWhenNotSent) {
  using P = game::Enums::SystemParam;
  // The pairs are parameter number and value. Among the switches, the values 1, 0, 2 and -1 yield
  // just one that reads as on, so being nonzero is not enough.
  GameUtility::SetSystemParams({{1, 1}, {2, 0}, {3, 2}, {4, 10}, {5, -1}});
  EXPECT_EQ(GameUtility::FetchSystemParam(P::HighestCityLevel), 10);
  EXPECT_TRUE(GameUtility::FetchSystemParamInBool(P::IAPEnable));
  for (auto off : {P::MultiCityEnable, P::FriendEnable, P::ExtraStepInTutorial})
    EXPECT_FALSE(GameUtility::FetchSystemParamInBool(off));
  // A new set replaces the old one entirely, so parameter 4 no longer reads 10.
  GameUtility::SetSystemParams({});
  engine::LogCapture log;
  EXPECT_EQ(GameUtility::FetchSystemParam(P::HighestCityLevel), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "system parameter 4"));
}

TEST(GameUtility, DecodeImageKeyFollowsTheDeviceLanguage) {
  engine::TestRuntime runtime;
  // This has to run before the table module below exists, to cover a lookup with no table behind
  // it.
  EXPECT_EQ(GameUtility::DecodeImageKey("title"), "") << "tables not loaded";
  const auto root =
      std::filesystem::temp_directory_path() / ("qm-image-key-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  // Three heading lines come before the data. Each row then holds a number, the key, the English
  // name and the Japanese name.
  std::ofstream(root / "image_key.csv")
      << "h\nh\nh\n1,title,title_en,title_jp\n2,title,second,second\n";
  std::ofstream(root / "catalogue.json")
      << R"({"entries": {"image_key": {"file": "image_key.csv"}}})";
  assets::AssetCatalogue::Options options;
  options.contentRoot = root.string();
  auto catalogue = std::make_shared<assets::AssetCatalogue>(options);
  auto init = catalogue->InitializeAsync();
  // Loading is asynchronous, so frames must be run until it is done. The same holds for the table
  // further down.
  runtime.RunUntil([&] { return init->IsDone(); });
  assets::BuiltinResources builtin;
  game::ResourceManager resources(builtin, catalogue);
  game::DataTableModule tables;
  tables.LoadDataTable<game::Image_key>("image_key");
  runtime.RunUntil([&] { return tables.CurrentLoadProgress() >= 1.0f; });
  // A language other than Japanese falls back to the English column. The language is read at each
  // call, so the table need not be loaded again after a change.
  runtime.GetDevice().language = engine::SystemLanguage::Other;
  EXPECT_EQ(GameUtility::DecodeImageKey("title"), "title_en");
  runtime.GetDevice().language = engine::SystemLanguage::Japanese;
  EXPECT_EQ(GameUtility::DecodeImageKey("title"), "title_jp");
  EXPECT_EQ(GameUtility::DecodeImageKey("none"), "");
  std::filesystem::remove_all(root);
}

TEST(GameUtility, ColoursAndPortraitAddress) {
  EXPECT_EQ(GameUtility::GameColor::Black15Alpha30,
            render::Color(30.0f / 255, 30.0f / 255, 30.0f / 255, 100.0f / 255));
  EXPECT_EQ(GameUtility::GameColor::Yellow.g, 235.0f / 255);
  const std::string url = GameUtility::FB_PORTRAIT_URL();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(url.rfind("https://", 0), 0u);
  // The {0} must still be there, because the caller has to fill it in later.
  EXPECT_NE(url.find("/{0}/picture?type=large"), std::string::npos);
}

}  // namespace
