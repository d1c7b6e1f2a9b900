/*
 * Checks how game::SpriteLoader shares, caches and fails sprite loads, using catalogue files on
 * disk and pictures downloaded through a fake transport. A request joins the waiters of its
 * address or URL, Settle lets the load finish, and the recorded answers are compared by sprite
 * pointer, which shows whether waiters got one shared sprite or a particular fallback. Fallback
 * sprites come from a UIController that a test creates only when it wants one. The last tests
 * destroy callback owners, or the loader itself, while loads are still under way.
 */
#include "src/framework/SpriteLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/net/FakeTransport.h"
#include "platform/settings/Settings.h"
#include "src/framework/GameTime.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/UIController.h"
#include "src/network/NetworkModule.h"
#include "tests/support/PngBytes.h"

namespace {

using game::SpriteLoader;
using SpritePtr = std::shared_ptr<const render::Sprite>;

// Two by two pixels at four bytes each, 16 bytes in all. The picture test relies on the width of
// 2.
std::string TinyPng() {
  std::vector<uint8_t> pixels(2 * 2 * 4, 0x40);
  return testing_png::PngBytes(2, 2, pixels);
}

// A catalogue with two sprites, a text and an entry whose file is missing; pictures from
// one allowed host through a fake transport; a play scene whose controller holds the
// fallback sprites.
class SpriteLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("qm-sprites-" + std::to_string(::getpid()) + "-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root);
    const char* descriptor = R"({"width": 8, "height": 8, "shape": "rect", "color": "#FF0000"})";
    std::ofstream(root / "coin.json") << descriptor;
    std::ofstream(root / "pop.json") << descriptor;
    std::ofstream(root / "note.txt") << "not a sprite";
    // Each entry serves one outcome: two sprites that load, a text that is not a sprite, and
    // "gone", whose file is never written.
    std::ofstream(root / "catalogue.json") << R"({"entries": {
        "icon_coin": {"type": "sprite", "file": "coin.json"},
        "pop_portrait_01": {"type": "sprite", "file": "pop.json"},
        "note": {"type": "text", "file": "note.txt"},
        "gone": {"type": "sprite", "file": "gone.json"}}})";
    assets::AssetCatalogue::Options options;
    options.contentRoot = root.string();
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    // Stops the setup here if the catalogue never becomes ready, since everything built below
    // depends on it.
    ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    resources = std::make_unique<game::ResourceManager>(builtin, catalogue);

    settings::Settings values;
    values.SetString("social.pictureHost", "graph.social.example");
    // The current settings are shared by the whole process, so TearDown puts default ones back for
    // the tests that follow.
    settings::Settings::SetCurrent(values);
    game::NetworkModule::Options net;
    net.transport = fake;
    net.time = &gameTime;
    net.servers = {{"", "https://a.test", ""},
                   {"", "https://b.test", ""},
                   {"", "https://c.test", ""},
                   {"", "https://d.test", ""}};
    // Pictures may come from this host alone. Requests to another host are refused before they
    // reach the transport.
    net.pictureHosts = {"graph.social.example"};
    network = std::make_unique<game::NetworkModule>(std::move(net));
    // The loader gets plain pointers to both modules. They are declared before it in the fixture
    // and so are destroyed after it.
    loader = std::make_unique<SpriteLoader>(resources.get(), network.get());
  }
  void TearDown() override {
    settings::Settings::SetCurrent(settings::Settings());
    std::filesystem::remove_all(root);
  }

  // Called by the tests and not by SetUp, because whether a controller exists, and since when,
  // decides which fallback a failed load hands out.
  game::UIController& MakeController() {
    auto& object =
        runtime.GetEngine().Scenes().CreateScene("Game").CreateGameObject("UIController");
    auto& controller = object.AddComponent<game::UIController>();
    controller._failedImage = failed;
    controller._failedProfileSprite = failedProfile;
    return controller;
  }

  // The tag is copied into the callback, so it may be a temporary, while the answers go to the
  // fixture through a raw this.
  game::SpriteCallBack Record(std::string tag) {
    return [this, tag](SpritePtr sprite) { answers.emplace_back(tag, std::move(sprite)); };
  }

  // Alternates engine frames with pumping the transport, so catalogue loads and prepared replies
  // both get several rounds to finish.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      runtime.Frame(10);
      fake->Pump();
    }
  }

  engine::TestRuntime runtime;
  std::filesystem::path root;
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::unique_ptr<game::ResourceManager> resources;
  // Shared with the network module, so the test can count the requests sent and reply to them by
  // index.
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
  game::GameTime gameTime;
  std::unique_ptr<game::NetworkModule> network;
  std::unique_ptr<SpriteLoader> loader;
  // Two separate sprites of equal size; only the pointer tells which fallback was used.
  SpritePtr failed = render::Sprite::CreateBlank("failed", 4, 4);
  SpritePtr failedProfile = render::Sprite::CreateBlank("failed_profile", 4, 4);
  std::vector<std::pair<std::string, SpritePtr>> answers;
};

TEST_F(SpriteLoaderTest, WaitersOfOneAddressShareOneLoadInRequestOrderThenHitsAnswerAtOnce) {
  loader->TryGetSprite("icon_coin", Record("a"));
  loader->TryGetSprite("icon_coin", nullptr);  // allowed; receives nothing
  loader->TryGetSprite("icon_coin", Record("b"));
  loader->TryGetSprite("icon_coin", Record("c"));
  EXPECT_TRUE(loader->IsLoading("icon_coin"));
  EXPECT_TRUE(answers.empty());
  Settle();
  ASSERT_EQ(answers.size(), 3u);
  // "abc" proves request order and also that the null callback queued between a and b neither
  // stops the round nor shifts it.
  EXPECT_EQ(answers[0].first + answers[1].first + answers[2].first, "abc");
  ASSERT_TRUE(answers[0].second);
  // Pointer equality shows that the waiters received the result of one load, not equal copies.
  EXPECT_EQ(answers[1].second, answers[0].second);
  EXPECT_EQ(answers[2].second, answers[0].second);
  EXPECT_FALSE(loader->IsLoading("icon_coin"));

  loader->TryGetSprite("icon_coin", Record("hit"));
  ASSERT_EQ(answers.size(), 4u) << "a cached address answers inside the call";
  EXPECT_EQ(answers[3].second, answers[0].second);
}

TEST_F(SpriteLoaderTest, FailedLoadsHandEveryWaiterTheFallbackAndCacheNothing) {
  MakeController();
  // Four ways to fail: a missing file, an entry of the wrong type, a name without an entry and an
  // empty address.
  for (const char* address : {"gone", "note", "not_in_catalogue", ""}) {
    answers.clear();
    loader->TryGetSprite(address, Record("1"));
    // The second request joins the first one's waiters, so both must get the fallback from the
    // same failure.
    loader->TryGetSprite(address, Record("2"));
    Settle();
    ASSERT_EQ(answers.size(), 2u) << address;
    EXPECT_EQ(answers[0].second, failed) << address;
    EXPECT_EQ(answers[1].second, failed) << address;
    EXPECT_FALSE(loader->IsCached(address)) << address;
    EXPECT_FALSE(loader->IsLoading(address)) << address;
  }
  loader->TryGetSprite("gone", Record("again"));
  EXPECT_TRUE(loader->IsLoading("gone")) << "the next request after a failure loads again";
}

TEST_F(SpriteLoaderTest, WithoutAControllerTheFallbackIsAnEmptySprite) {
  loader->TryGetSprite("gone", Record("x"));
  Settle();
  ASSERT_EQ(answers.size(), 1u);
  // The callback still runs when there is no fallback to give; it just receives null. Callers have
  // to cope with an empty sprite.
  EXPECT_EQ(answers[0].second, nullptr);
}

TEST_F(SpriteLoaderTest, AWaiterThatAsksAgainIsNotDroppedWithTheOldList) {
  MakeController();
  bool retried = false;
  // This waiter asks for the same failing address while the loader is still handing out the
  // failure. If the new request went into the list being finished, it would be lost when that list
  // is dropped.
  loader->TryGetSprite("gone", [&](SpritePtr) {
    retried = true;
    loader->TryGetSprite("gone", Record("retry"));  // a new load with a new list
  });
  // The nested request finds the sprite cached already, so it is answered within the outer
  // callback and needs no second load.
  loader->TryGetSprite("icon_coin",
                       [&](SpritePtr) { loader->TryGetSprite("icon_coin", Record("nested hit")); });
  Settle();
  EXPECT_TRUE(retried);
  // The retry is a load of its own, started during the first Settle, and gets a second round to
  // fail and answer.
  Settle();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].first, "nested hit");
  EXPECT_EQ(answers[1].first, "retry");
  EXPECT_EQ(answers[1].second, failed);
}

TEST_F(SpriteLoaderTest, PictureUrlAndAddressShareOneKeySpace) {
  const std::string url = "https://graph.social.example/42/picture?type=large";
  loader->DownloadProfilePicture(url, Record("download"));
  loader->DownloadProfilePicture(url, Record("second"));
  ASSERT_EQ(fake->Count(), 1u) << "one download for two waiters";
  // One reply serves both waiters, because the second request sent nothing.
  fake->Reply(0, 200, TinyPng());
  Settle();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(answers[0].second);
  EXPECT_EQ(answers[0].second->rect.width, 2.0f);
  EXPECT_EQ(answers[0].second->pivot.x, 0.0f) << "the lower-left corner";
  EXPECT_EQ(answers[0].second->pivot.y, 0.0f);
  // Looking up the URL as if it were a catalogue address finds the downloaded sprite. The answer
  // comes inside the call, without another Settle.
  loader->TryGetSprite(url, Record("by address"));
  ASSERT_EQ(answers.size(), 3u) << "the same text is the same cache entry";
  EXPECT_EQ(answers[2].second, answers[0].second);
}

TEST_F(SpriteLoaderTest, FailedPicturesGetTheProfileFallbackOnlyOnceAControllerExists) {
  loader->DownloadProfilePicture("https://graph.social.example/1/picture", Record("before"));
  MakeController();  // the icons are made at the next request, not for the one under way
  loader->DownloadProfilePicture("https://evil.example/p.png", Record("refused"));
  loader->DownloadProfilePicture("https://graph.social.example/9/picture", Record("404"));
  loader->DownloadProfilePicture("https://graph.social.example/8/picture", Record("garbage"));
  // Four requests but three downloads, since the foreign host is refused. The reply indexes below
  // are therefore 0 for "before", 1 for "404" and 2 for "garbage".
  ASSERT_EQ(fake->Count(), 3u);
  fake->Reply(0, 404, "");
  fake->Reply(1, 404, "");
  // A status of 200 is not enough: a body that cannot be read as a picture counts as a failed load
  // too.
  fake->Reply(2, 200, "not a picture");
  Settle();
  ASSERT_EQ(answers.size(), 4u);
  // The refused request was made second but is answered first, as it waits for no reply.
  EXPECT_EQ(answers[0].first, "refused");
  EXPECT_EQ(answers[0].second, failedProfile);
  EXPECT_EQ(answers[1].first, "before");
  EXPECT_EQ(answers[1].second, failed) << "a download made before the icons existed";
  EXPECT_EQ(answers[2].second, failedProfile);
  EXPECT_EQ(answers[3].second, failedProfile);
  EXPECT_FALSE(loader->IsCached("https://graph.social.example/9/picture"));
}

TEST_F(SpriteLoaderTest, PortraitTextsChooseTheirSourceAndNothingElseIsFetched) {
  MakeController();
  struct Case {
    const char* portrait;
    const char* requestedUrl;  // "" for no download
    bool fallback;             // answered at once with the fallback sprite
  };
  for (const Case& c : {
           // A catalogue name loads from the catalogue, a text of digits is turned into a picture
           // URL on the configured host, and an https URL on that host is used as it is. Plain
           // http, a file URL, short text that matches nothing and empty text all get the fallback
           // without a download.
           Case{"pop_portrait_01", "", false},
           Case{"1234567", "https://graph.social.example/1234567/picture?type=large", false},
           Case{"https://graph.social.example/x.png", "https://graph.social.example/x.png", false},
           Case{"http://graph.social.example/x.png", "", true},
           Case{"file:///etc/passwd", "", true},
           Case{"fb", "", true},
           Case{"", "", true},
       }) {
    answers.clear();
    // The count before the call is also the index of the next request, so it serves both to detect
    // a download and to read its URL.
    const size_t sent = fake->Count();
    loader->LoadPortrait(c.portrait, Record(c.portrait));
    const bool downloaded = fake->Count() == sent + 1;
    EXPECT_EQ(downloaded, std::string(c.requestedUrl) != "") << c.portrait;
    if (downloaded) {
      EXPECT_EQ(fake->Request(sent).url, c.requestedUrl);
    }
    if (c.fallback) {
      // Checked before any Settle, which is what makes this "at once". The sprite is the general
      // fallback, not the profile one.
      ASSERT_EQ(answers.size(), 1u) << c.portrait;
      EXPECT_EQ(answers[0].second, failed) << c.portrait;
    }
  }
  Settle();
  // The catalogue name caused no download and no immediate fallback; being cached now shows that
  // it really was loaded from the catalogue.
  EXPECT_TRUE(loader->IsCached("pop_portrait_01"));
}

// The callbacks write into their owner's own memory, so one run after the owner is freed
// is a use-after-free that the sanitizer build reports.
struct PageStub : engine::Component {
  // Lies inside the component, so it is freed together with its game object.
  std::vector<SpritePtr> shown;
};
// An owner that is no component: its Lifetime member stands for it when a callback is bound, so
// destroying the model ends the callback's right to run.
struct ModelStub {
  engine::Lifetime lifetime;
  std::vector<SpritePtr> shown;
};

TEST_F(SpriteLoaderTest, CallbacksOfOwnersGoneBeforeTheSpriteArrivesAreNotCalled) {
  const std::string picture = "https://graph.social.example/1/picture";
  // Runs the same scenario over both load paths, since each has to check the owners before it
  // delivers.
  for (const bool web : {false, true}) {
    SCOPED_TRACE(web ? "downloaded picture" : "catalogue sprite");
    auto& scene = runtime.GetEngine().Scenes().CreateScene(web ? "Web" : "Catalogue");
    auto* page = &scene.CreateGameObject("Page").AddComponent<PageStub>();
    auto* kept = &scene.CreateGameObject("Kept").AddComponent<PageStub>();
    auto model = std::make_unique<ModelStub>();
    auto request = [&](const engine::Owner& owner, std::vector<SpritePtr>* shown) {
      // The lambda holds a bare pointer into the owner's memory. Only the owner passed along with
      // it lets the loader know that the pointer is no longer valid.
      game::SpriteCallBack callback{owner, [shown](SpritePtr sprite) { shown->push_back(sprite); }};
      if (web)
        loader->DownloadProfilePicture(picture, std::move(callback));
      else
        loader->TryGetSprite("icon_coin", std::move(callback));
    };
    request(*page, &page->shown);
    request(model->lifetime, &model->shown);
    request(*kept, &kept->shown);
    engine::Destroy(page->GetGameObject());
    runtime.Frame(10);  // reaped: the page's memory is gone
    model.reset();
    // The reply is given only after both owners are gone, so delivery certainly comes too late for
    // them. The newest request is the one just sent.
    if (web)
      fake->Reply(fake->Count() - 1, 200, TinyPng());
    Settle();
    // The surviving owner asked last, behind the two dead ones. Its single sprite proves that the
    // load did finish and that skipping them did not cut the round short.
    EXPECT_EQ(kept->shown.size(), 1u);
  }
}

TEST_F(SpriteLoaderTest, LoadsFinishingAfterTheLoaderIsGoneTouchNothing) {
  loader->TryGetSprite("icon_coin", Record("late"));
  loader->DownloadProfilePicture("https://graph.social.example/1/picture", Record("late"));
  // Only the loader goes. The resource manager and the network module live on and finish both
  // loads, so their completions arrive with no loader to report to.
  loader.reset();
  fake->Reply(0, 200, TinyPng());
  Settle();
  EXPECT_TRUE(answers.empty());
}

}  // namespace
