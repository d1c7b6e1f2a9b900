#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/net/FakeTransport.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Ban_string.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/I18N.h"
#include "src/framework/Portraits.h"
#include "src/framework/ResourceManager.h"
#include "src/network/NetworkModule.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/slot/MainScreenFixture.h"

namespace profiletest {

// Installs the game's network module on a fake transport before GameCore starts, so it is
// built first of the fixture's bases.
struct FakeNetworkFirst {
  FakeNetworkFirst() {
    std::shared_ptr<net::FakeTransport> transport = fake;
    game::GameCore::SetNetworkFactoryForTests([transport] {
      game::NetworkModule::Options options;
      options.transport = transport;
      options.servers = {
          {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}};
      auto network = std::make_unique<game::NetworkModule>(std::move(options));
      network->SetTokenProvider([] { return std::string("token-1"); });
      return network;
    });
    // The shipped sprites (portrait descriptors) for the game's resource module.
    content = std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions());
    assets::AssetCatalogue::SetCurrent(content);  // read once the engine runs
  }
  ~FakeNetworkFirst() {
    assets::AssetCatalogue::SetCurrent(nullptr);
    game::GameCore::SetNetworkFactoryForTests({});
  }

  static constexpr const char* kBaseUrl = "https://game.example.test";
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
  std::shared_ptr<assets::AssetCatalogue> content;
  assets::OperationPtr<bool> contentReady;
};

// Tables served from a folder of its own, read by a table module that becomes the active one.
struct ProfileTables {
  explicit ProfileTables(engine::TestRuntime& runtime,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    root = std::filesystem::temp_directory_path() /
           ("profile-tables-" + std::to_string(::getpid()) + "-" +
            std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root);
    std::string entries;
    for (const auto& [name, text] : files) {
      std::ofstream(root / (name + ".csv"), std::ios::binary) << text;
      entries += std::string(entries.empty() ? "" : ",") + "\"" + name +
                 R"(": {"type": "table", "file": ")" + name + ".csv\"}";
    }
    std::ofstream(root / "catalogue.json") << R"({"entries": {)" + entries + "}}";
    assets::AssetCatalogue::Options options;
    options.contentRoot = root.string();
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    runtime.RunUntil([&] { return init->IsDone(); });
    resources = std::make_unique<game::ResourceManager>(builtin, catalogue);
    tables = std::make_unique<game::DataTableModule>();
    tables->LoadDataTable<game::Portraits>("portraits");
    tables->LoadDataTable<game::Ban_string>("ban_string");
    runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; });
  }
  ~ProfileTables() {
    tables.reset();
    resources.reset();
    std::filesystem::remove_all(root);
  }

  static std::string Csv(const std::string& header, const std::vector<std::string>& rows) {
    std::string text = header + "\nint,string\ncomment,comment\n";
    for (const auto& row : rows)
      text += row + "\n";
    return text;
  }

  std::filesystem::path root;
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::unique_ptr<game::ResourceManager> resources;
  std::unique_ptr<game::DataTableModule> tables;
};

// The main screen with a fake game server, the language file and the tables of the profile
// screens; screenshots through the headless SDL renderer.
class ProfileFixture : public FakeNetworkFirst, public mainscreen::MainScreenFixture {
 protected:
  ProfileFixture() {
    contentReady = content->InitializeAsync();
    runtime.RunUntil([this] { return contentReady->IsDone(); });
    language = &screens::AddShippedLanguages(*runtime.GetEngine().Scenes().GetSceneByName("Init"));
    language->setLanguage(std::string("EN"));
  }

  void LoadTables(const std::vector<std::string>& portraits,
                  const std::vector<std::string>& banWords) {
    std::vector<std::string> portraitRows, banRows;
    for (size_t i = 0; i < portraits.size(); ++i)
      portraitRows.push_back(std::to_string(i + 1) + "," + portraits[i]);
    for (size_t i = 0; i < banWords.size(); ++i)
      banRows.push_back(std::to_string(i + 1) + "," + banWords[i]);
    tables.reset();
    tables = std::make_unique<ProfileTables>(
        runtime, std::vector<std::pair<std::string, std::string>>{
                     {"portraits", ProfileTables::Csv("Id,IconName", portraitRows)},
                     {"ban_string", ProfileTables::Csv("Id,BanWord", banRows)}});
  }

  // The route after "/api/v1" of the request at `index`.
  std::string Route(size_t index) const {
    const std::string& url = fake->Request(index).url;
    const std::string prefix = std::string(kBaseUrl) + "/api/v1";
    return url.compare(0, prefix.size(), prefix) == 0 ? url.substr(prefix.size()) : url;
  }
  void Answer(size_t index, long status, std::string body) {
    fake->Reply(index, status, std::move(body));
    runtime.StepFrames(1);
    fake->Pump();
    runtime.StepFrames(1);
  }

  // Draws the screen with the real fonts, so text is measured as the player sees it.
  bool UseSdlRenderer() {
    shots.emplace(runtime, uiSystem, screens::kEnglish);
    return static_cast<bool>(*shots);
  }

  // Writes the last frame into the build's screenshot folder, named after the language.
  void Screenshot(const std::string& name) {
    ASSERT_TRUE(shots);
    runtime.StepFrames(2);
    shots->Save(name);
  }

  // Every active label under `root` fits its box at the size it resolves to; blank labels are
  // skipped, and half a pixel is allowed for rounding.
  static void ExpectLabelsFit(engine::GameObject& root) {
    screens::ExpectEveryLabelFits(root, root.GetName(), {.slack = 0.5f, .skipEmpty = true});
  }

  game::I18N* language = nullptr;
  std::unique_ptr<ProfileTables> tables;
  std::optional<screens::ScreenshotSession> shots;
};

}  // namespace profiletest
