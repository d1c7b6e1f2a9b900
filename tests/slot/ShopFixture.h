#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/services/FakeAppStore.h"
#include "platform/services/HostedServices.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Product_in_shop.h"
#include "src/framework/ResourceManager.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/schemas/ItemSchema.h"
#include "src/slot/ShopTabPage.h"
#include "src/slot/shop/IAPManager.h"
#include "src/slot/shop/IAPProduct.h"
#include "tests/screens/ShippedContent.h"
#include "tests/slot/MainScreenFixture.h"

namespace shop {

// The shop's two tables written as CSV files and loaded into a table module of their own,
// which the game's readers then use (the last one made).
class ShopTables {
 public:
  ShopTables()
      : m_root(std::filesystem::temp_directory_path() /
               ("qm-shop-tables-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count))) {
  }
  ~ShopTables() { std::filesystem::remove_all(m_root); }

  // Each row is a line of values after the three header lines.
  void Load(engine::TestRuntime& runtime, const std::string& productRows,
            const std::string& shopRows) {
    std::filesystem::create_directories(m_root);
    std::ofstream(m_root / "iap_product.csv")
        << "Id,IAPProductKey,LimitCount,PromoteTime,PromoteDuration,ProductIcon\n"
           "int,string,int,int,long,string\nx,x,x,x,x,x\n"
        << productRows;
    std::ofstream(m_root / "product_in_shop.csv")
        << "Id,FromCityId,ExitCityId,ProductId,CoinAmount,SpinAmount,ShieldAmount\n"
           "int,int,int,int,long,int,int\nx,x,x,x,x,x,x\n"
        << shopRows;
    std::ofstream(m_root / "catalogue.json")
        << R"({"entries": {"iap_product": {"type": "table", "file": "iap_product.csv"},)"
        << R"("product_in_shop": {"type": "table", "file": "product_in_shop.csv"}}})";
    assets::AssetCatalogue::Options options;
    options.contentRoot = m_root.string();
    m_catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = m_catalogue->InitializeAsync();
    runtime.RunUntil([&] { return init->IsDone(); });
    m_resources = std::make_unique<game::ResourceManager>(m_builtin, m_catalogue);
    m_tables = std::make_unique<game::DataTableModule>();
    m_tables->LoadDataTable<game::IAP_product>("iap_product");
    m_tables->LoadDataTable<game::Product_in_shop>("product_in_shop");
    runtime.RunUntil([&] { return m_tables->CurrentLoadProgress() >= 1.0f; });
  }

  // Products 1..6 spin packs, 7..12 coin packs, 13 the starter offer (limit 1, 3 days).
  static std::string Products(int64_t starterSeconds = 259200, int32_t starterLimit = 1) {
    std::string rows;
    for (int id = 1; id <= 12; ++id) {
      const bool spin = id <= 6;
      const int n = spin ? id : id - 6;
      rows += std::to_string(id) + (spin ? ",spin." : ",coin.") + std::to_string(n) +
              ",999999,0,0," + (spin ? "shop_spin_0" : "shop_coin_0") + std::to_string(n) + "\n";
    }
    return rows + "13,starter," + std::to_string(starterLimit) + ",0," +
           std::to_string(starterSeconds) + ",shop_starter\n";
  }

 private:
  static inline int s_count = 0;
  std::filesystem::path m_root;
  assets::BuiltinResources m_builtin;
  std::shared_ptr<assets::AssetCatalogue> m_catalogue;
  std::unique_ptr<game::ResourceManager> m_resources;
  std::unique_ptr<game::DataTableModule> m_tables;
};

// The content's own catalogue is made current before the game's modules start, so pages
// show the shipped sprites.
class ContentCatalogue {
 protected:
  ContentCatalogue() {
    catalogue = std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions());
    m_previous = assets::AssetCatalogue::Current();
    assets::AssetCatalogue::SetCurrent(catalogue);
  }
  ~ContentCatalogue() { assets::AssetCatalogue::SetCurrent(m_previous); }

  std::shared_ptr<assets::AssetCatalogue> catalogue;

 private:
  std::shared_ptr<assets::AssetCatalogue> m_previous;
};

// The play scene of the main-screen fixture with the real shop page as tab 0, the store
// double behind an IAPManager, and the shop tables of each test.
class ShopFixture : private ContentCatalogue, public mainscreen::MainScreenFixture {
 protected:
  static constexpr const char* kShopPath = "Main/Tabs/ShopTabPage";

  ShopFixture() {
    auto init = catalogue->InitializeAsync();
    runtime.RunUntil([&] { return init->IsDone(); });
    services::HostedServices::SetCurrent(
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread()));
    store = std::dynamic_pointer_cast<services::FakeAppStore>(
        services::HostedServices::Current().store);
    std::vector<services::StoreProduct> products;
    for (int n = 1; n <= 6; ++n) {
      products.push_back({"spin." + std::to_string(n), "consumable",
                          "$" + std::to_string(n) + ".99", n * 990000, "USD"});
      products.push_back({"coin." + std::to_string(n), "consumable",
                          "$" + std::to_string(n) + "9.99", n * 9990000, "USD"});
    }
    products.push_back({"starter", "consumable", "$2.99", 2990000, "USD"});
    store->SetProducts(products);
    game::PlayerDataController::SetAccountCreateTime(runtime.GetClock().UtcNowMs());
    game::PlayerDataController::SetNowLevel(1);
    game::PlayerDataController::SetFirebaseUID(std::string("player-uid-1"));
  }

  ~ShopFixture() override { services::HostedServices::Reset(); }

  // The play scene with the shop as tab 0 and the store manager; the store is initialised
  // unless told otherwise.
  void StartShop(bool initializeStore = true) {
    beforeStart = [this] {
      engine::GameObject& tabsObject = tabs->GetGameObject();
      pages[0]->GetGameObject().SetActive(false);
      engine::GameObject& page =
          engine::Instantiate(game::PageTemplates::Get("UI/Parts/ShopTabPage"), tabsObject);
      shopPage = page.GetComponent<game::ShopTabPage>();
      shopPage->_rectTransform = &ui::RectOf(page);
      shopPage->_rectTransform->SetAnchoredPosition({-720.0f, 0.0f});
      tabs->_tabPages[0] = shopPage;
      engine::GameObject& managerObject = root->CreateChild("IAPManager");
      managerObject.SetActive(false);
      manager = &managerObject.AddComponent<game::IAPManager>();
      if (acknowledgeThrough != nullptr)
        manager->UseModulesForTests(acknowledgeThrough, nullptr);
      managerObject.SetActive(true);
    };
    if (initializeStore)
      InitializeStore();
    StartMainScreen();
  }

  // The player's coin and spin items, whose icons the starter offer's badges show.
  static void GiveItems() {
    game::ItemSchema coins;
    coins.id = 1;
    coins.icon = "shop_coin_01";
    game::ItemSchema spins;
    spins.id = 2;
    spins.icon = "shop_spin_01";
    game::GameCore::GameData()->SaveNewItem(coins);
    game::GameCore::GameData()->SaveNewItem(spins);
  }

  void InitializeStore() {
    store->Initialize({});
    runtime.StepFrames(2);
  }

  void ShowShop() {
    tabs->SwitchToTabPage(0);
    runtime.Step(400);  // the slide, and the frame the packs are bound in
  }

  // The shop's buttons of one row that are shown.
  static std::vector<game::IAPProduct*> Shown(
      const std::vector<engine::Ref<game::IAPProduct>>& row) {
    std::vector<game::IAPProduct*> shown;
    for (const auto& button : row) {
      if (button && button->GetGameObject().ActiveSelf())
        shown.push_back(button.Get());
    }
    return shown;
  }
  static std::vector<std::string> ShownIds(const std::vector<engine::Ref<game::IAPProduct>>& row) {
    std::vector<std::string> ids;
    for (game::IAPProduct* button : Shown(row))
      ids.push_back(button->ProductId());
    return ids;
  }

  ShopTables tables;
  std::shared_ptr<services::FakeAppStore> store;
  game::ShopTabPage* shopPage = nullptr;
  game::IAPManager* manager = nullptr;
  // The network module the store manager acknowledges through (else the game's).
  game::NetworkModule* acknowledgeThrough = nullptr;
};

}  // namespace shop
