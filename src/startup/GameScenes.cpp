#include "src/startup/GameScenes.h"

#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/city/BuildListPopup.h"
#include "src/city/MapInteractHandler.h"
#include "src/city/MapTabPage.h"
#include "src/city/MyCityManager.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/GameCore.h"
#include "src/framework/I18N.h"
#include "src/framework/KeyCodeManager.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/SettingsTabPage.h"
#include "src/slot/ShopTabPage.h"
#include "src/slot/SideBars.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/TabPageController.h"
#include "src/slot/shop/IAPManager.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/slot/shop/PurchaseSheetPanel.h"
#include "src/social/FriendTabPage.h"
#include "src/startup/DevEnvUI.h"
#include "src/startup/FacebookController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/FlurryManager.h"
#include "src/startup/GameManager.h"
#include "src/startup/NotificationManager.h"
#include "src/tutorial/TutorialManager.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {

// The dialog canvas draws above the scenes' screens.
constexpr int kScreenOrder = 0;
constexpr int kDialogOrder = 10;
// The tutorial's overlay points at controls of dialogs and blocks taps to them, so it lies
// above the dialog canvas (and the loading overlay in it).
constexpr int kTutorialOrder = 15;
// The store's purchase sheet covers the dialogs and the loading overlay, as the store's own would.
constexpr int kStoreSheetOrder = 20;

engine::GameObject* Node(engine::GameObject& root, std::string_view path) {
  engine::GameObject* node = root.FindChild(path);
  if (node == nullptr)
    engine::Log::Error("scene template: no node " + std::string(path) + " under " + root.GetName());
  return node;
}

template <class T>
T* AddTo(engine::GameObject& root, std::string_view path) {
  engine::GameObject* node = Node(root, path);
  return node ? &node->AddComponent<T>() : nullptr;
}

// A page whose template carries its script.
template <class T>
T* PartOf(engine::GameObject& root, std::string_view path) {
  engine::GameObject* node = Node(root, path);
  T* part = node ? node->GetComponent<T>() : nullptr;
  if (node != nullptr && part == nullptr)
    engine::Log::Error("scene template: no " + std::string(path) + " script");
  return part;
}

// The build list shared by every own city. A city writes its rows when it is set up, before
// the list first opens, so the page stands in the dialog layer from the start; a play scene
// built again takes the page the first one left there.
BuildListPopup* CityBuildList() {
  UIModule* module = GameCore::UI();
  if (module == nullptr)
    return nullptr;
  if (auto* page = dynamic_cast<BuildListPopup*>(module->GetUI(UIPageType::BuildListPopup)))
    return page;
  engine::GameObject* dialogs =
      module->Component() ? module->Component()->UIParentTransform() : nullptr;
  if (dialogs == nullptr) {
    engine::Log::Error("play scene: no dialog layer for the build list");
    return nullptr;
  }
  return engine::Instantiate(PageTemplates::Get("UI/BuildListPopup"), *dialogs)
      .GetComponent<BuildListPopup>();
}

}  // namespace

void GameScenes::Register(engine::SceneManager& scenes, Options options) {
  scenes.Register("Init", [options](engine::Scene& scene) { BuildInit(scene, options); });
  scenes.Register("Home", [](engine::Scene& scene) { BuildHome(scene); });
  scenes.Register("Game", [](engine::Scene& scene) { BuildGame(scene); });
}

engine::GameObject& GameScenes::CreateCanvas(engine::Scene& scene, const char* name, int order) {
  engine::GameObject& canvas = scene.CreateGameObject(name);
  ui::RectOf(canvas);
  canvas.AddComponent<ui::Canvas>().SetSortingOrder(order);
  return canvas;
}

void GameScenes::BuildInit(engine::Scene& scene, const Options& options) {
  // The services and the components the modules look up come before GameCore, whose first
  // frame builds the modules.
  scene.CreateGameObject("FirebaseManager").AddComponent<FirebaseManager>();
  scene.CreateGameObject("FacebookController").AddComponent<FacebookController>();
  scene.CreateGameObject("NotificationManager").AddComponent<NotificationManager>();
  scene.CreateGameObject("FlurryManager").AddComponent<FlurryManager>();
  scene.CreateGameObject("AudioComponent").AddComponent<AudioComponent>();
  scene.CreateGameObject("I18N").AddComponent<I18N>();

  engine::GameObject& canvas = CreateCanvas(scene, "DialogCanvas", kDialogOrder);
  engine::GameObject& group = ui::CreateUiObject(canvas, UIComponent::kPopupGroupName);
  ui::RectOf(group).Stretch();
  engine::GameObject& panel = ui::CreateUiObject(group, "BlockPanel");  // first child
  ui::RectOf(panel).Stretch();
  panel.AddComponent<ui::Image>();
  panel.SetActive(false);
  scene.CreateGameObject(UIComponent::kUICameraName).AddComponent<ui::Camera>();
  scene.CreateGameObject("UIComponent").AddComponent<UIComponent>("UI");
  scene.CreateGameObject("KeyCodeManager").AddComponent<KeyCodeManager>(true);
  // The developer server chooser, shown only in developer builds, above everything.
  engine::Instantiate(PageTemplates::Get("Scenes/DevEnvUI"), canvas);
  // The store starts with the game, so its catalogue is in by the play scene; purchases of
  // earlier runs wait there until the player can be credited.
  engine::GameObject& sheetCanvas = CreateCanvas(scene, "StoreSheetCanvas", kStoreSheetOrder);
  engine::GameObject& sheet =
      engine::Instantiate(PageTemplates::Get("UI/Parts/PurchaseSheet"), sheetCanvas);
  auto& store = scene.CreateGameObject("IAPManager").AddComponent<IAPManager>();
  store._purchaseSheet = sheet.GetComponent<PurchaseSheetPanel>();
  if (options.beforeGameCore)
    options.beforeGameCore(scene);
  scene.CreateGameObject("GameCore").AddComponent<GameCore>();
}

void GameScenes::BuildHome(engine::Scene& scene) {
  engine::GameObject& canvas = CreateCanvas(scene, "HomeCanvas", kScreenOrder);
  engine::Instantiate(PageTemplates::Get("Scenes/Home"), canvas);
}

TutorialUI* GameScenes::CreateTutorialOverlay(engine::Scene& scene) {
  engine::GameObject& canvas = CreateCanvas(scene, "TutorialCanvas", kTutorialOrder);
  auto* overlay = engine::Instantiate(PageTemplates::Get("UI/Parts/TutorialUI"), canvas)
                      .GetComponent<TutorialUI>();
  if (overlay == nullptr)
    engine::Log::Error("play scene: the tutorial overlay's template has no TutorialUI");
  return overlay;
}

void GameScenes::BuildGame(engine::Scene& scene) {
  engine::GameObject& canvas = CreateCanvas(scene, "GameCanvas", kScreenOrder);
  engine::GameObject& root = engine::Instantiate(PageTemplates::Get("Scenes/Game"), canvas);

  auto& tutorial = scene.CreateGameObject("TutorialManager").AddComponent<TutorialManager>();
  tutorial.m_tutorialUI = CreateTutorialOverlay(scene);
  auto& controller = root.AddComponent<UIController>();
  controller._uiCanvas = canvas.GetComponent<ui::Canvas>();
  if (engine::GameObject* transition = Node(root, "Transition"))
    controller._transitionImage = transition->GetComponent<ui::Image>();
  if (engine::GameObject* top = Node(root, "TopUIPanel"))
    controller._topUIPanel = top->GetComponent<TopUIPanel>();
  if (engine::GameObject* bar = Node(root, "TabBar"))
    controller._tabButtonGroup = bar->GetComponent<TabButtonGroup>();
  // Over the pages and both bars, under the black transition.
  if (engine::GameObject* flights = Node(root, "RewardFlights"))
    controller._rewardTweenUI = flights->GetComponent<RewardTweenUI>();
  controller.SwipeHandler = &root.AddComponent<game::SwipeHandler>();

  if (auto* tabs = AddTo<TabPageController>(root, "Tabs")) {
    // In tab-index order: shop, friends, map, slot, settings.
    tabs->_tabPages = {PartOf<ShopTabPage>(root, "Tabs/ShopPage"),
                       PartOf<FriendTabPage>(root, "Tabs/FriendPage/Friends"),
                       AddTo<MapTabPage>(root, "Tabs/MapPage"),
                       PartOf<SlotTabPage>(root, "Tabs/SlotPage"),
                       PartOf<SettingsTabPage>(root, "Tabs/SettingsPage")};
    for (const auto& page : tabs->_tabPages) {
      if (TabPage* alive = page.Get())
        alive->_rectTransform = &ui::RectOf(alive->GetGameObject());
    }
    // The friends tab's script sits on its lists; the tab that slides also holds the target
    // city's page above them.
    if (TabPage* friends = tabs->_tabPages[1].Get()) {
      if (engine::GameObject* tab = Node(root, "Tabs/FriendPage"))
        friends->_rectTransform = &ui::RectOf(*tab);
    }
    if (auto* map = static_cast<MapTabPage*>(tabs->_tabPages[TabPageController::kMapTab].Get())) {
      if (engine::GameObject* offer = Node(root, "Tabs/MapPage/PackageGroup"))
        map->_packageGroup = offer->GetComponent<PackageGroup>();
      if (engine::GameObject* bars = Node(root, "Tabs/MapPage/SideBars"))
        map->_activityGroup = bars->GetComponent<SideBars>();
      if (engine::GameObject* mapObject = Node(root, "Tabs/MapPage/Map")) {
        map->_mapObj = mapObject;
        if (engine::GameObject* content = mapObject->FindChild("Range/Content"))
          map->_mapInteractHandler = content->GetComponent<MapInteractHandler>();
        if (engine::GameObject* back = mapObject->FindChild("GoBackNowCity"))
          map->m_goBackNowCity = back->GetComponent<ui::Button>();
      }
      if (engine::GameObject* cities = Node(root, "Tabs/MapPage/Cities")) {
        map->_cityTransform = cities;
        // The own cities' shared pieces; a scene template may bring its own.
        MyCityManager* manager = root.GetComponentInChildren<MyCityManager>(true);
        if (manager == nullptr)
          manager = engine::Instantiate(PageTemplates::Get("UI/Parts/MyCityManager"), *cities)
                        .GetComponent<MyCityManager>();
        if (manager != nullptr && !manager->BuildListPopupScript)
          manager->BuildListPopupScript = CityBuildList();
      }
    }
    tabs->_defaultTabPageIndex = TabPageController::kMapTab;
    tabs->CurrentTabPageIndex = TabPageController::kMapTab;
    controller._tabPageController = tabs;
    if (TabButtonGroup* bar = controller._tabButtonGroup.Get())
      bar->_tabPageController = tabs;
  }
  engine::GameObject& balances = root.CreateChild("Balances");
  balances.AddComponent<CoinManager>();
  balances.AddComponent<EnergyManager>();
  balances.AddComponent<ShieldManager>();
  scene.CreateGameObject("GameManager").AddComponent<GameManager>();
}

}  // namespace game
