#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/city/CatalogueTemplateLoader.h"
#include "src/city/FriendData.h"
#include "src/city/LandData.h"
#include "src/framework/Enums.h"
#include "src/framework/StyledText.h"
#include "src/network/NetworkErrorMessage.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class FriendCityController;
class FriendTabPage;
struct PlayerSchema;

// The hand-off to the target-city page. Every caller writes the target and its lands here,
// makes sure the view of the target's city is loaded through CheckFriendCityExist, and then
// opens the page on that view. The slot waits on IsInteractFinish while an attack or raid
// it started runs, and credits the attack reward the page left. The page's widgets live
// here; the view drives them.
class FriendCityManager : public engine::Component {
 public:
  static constexpr const char* CITY_SUFFIX = "_FriendCity";

  // The first live manager; a later one destroys its own object.
  static FriendCityManager* Instance() { return s_instance.Get(); }
  static std::string CityAddress(int32_t cityIndex);
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // The target-city views by 0-based city index, kept for the run.
  std::map<int32_t, engine::Ref<FriendCityController>> FriendCityControllers;
  // Views placed in the scene; element k is the view of city index k.
  std::vector<engine::Ref<FriendCityController>> FriendCities;
  engine::Ref<FriendCityController> NowCityController;  // the view shown last
  engine::Ref<FriendTabPage> FriendPage;

  // False while an attack or raid started by the slot is running.
  bool IsInteractFinish = true;
  FriendData NowFriendData;
  // Only cleared and refilled, never replaced.
  std::vector<LandData> NowFriendLandData;
  // Players who attacked or raided the player; rows of the revenge list share them.
  std::vector<std::shared_ptr<FriendData>> RevengeListDatas;
  // Scaffold of an unfinished house, element level - 1.
  std::vector<std::shared_ptr<const render::Sprite>> BuildingImage;
  // Coins won by the last real attack; the slot sets it back to 0 once credited.
  int64_t AttackRaward = 0;
  int64_t RaidFirstReward = 0;
  int64_t RaidSecondReward = 0;
  int64_t RaidThirdReward = 0;
  int64_t AttackTutorialSuccessReward = 0;
  int64_t AttackTutorialFailReward = 0;
  int64_t RaidTutorialReward = 0;

  // The page's widgets.
  engine::Ref<engine::GameObject> UserDataGroup;
  engine::Ref<ui::Image> FriendImage;
  engine::Ref<ui::TextLabel> FriendName;
  engine::Ref<ui::Button> RevengeButton;
  engine::Ref<ui::Button> ChangeFriendsButton;
  engine::Ref<ui::Button> CloseChangeFriendsPanelButton;
  engine::Ref<ui::Button> CloseRevengePanelButton;
  engine::Ref<engine::GameObject> ChangeFriendListPanel;
  engine::Ref<engine::GameObject> AttackRevengeFriendListPanel;
  engine::Ref<ui::Button> BottomConfirmButton;  // its first child is its styled label
  engine::Ref<ui::Button> InviteFriendButton;   // its first child is its styled label
  engine::Ref<engine::GameObject> InteractInfoGroup;
  engine::Ref<ui::Image> InteractInfoUserImage;
  engine::Ref<ui::TextLabel> InteractInfoUserName;
  engine::Ref<ui::TextLabel> InteractInfoText;
  engine::Ref<engine::GameObject> WreckingBallNormal;
  engine::Ref<ui::Image> WreckingBallWhite;
  engine::Ref<ui::RectTransform> ShieldGroup;
  engine::Ref<ui::RectTransform> ShieldRight;
  engine::Ref<ui::RectTransform> ShieldLeft;
  engine::Ref<engine::GameObject> ExplosionParticle;
  engine::Ref<StyledText> RaidCountText;
  std::vector<engine::Ref<engine::GameObject>> RaidImage;  // the markers of the digs left

  // Once, from the friends tab's set-up: the add-friend button and the placed views.
  void Init();
  // Makes sure the view of NowFriendData.NowCityIndex is loaded and instantiated. An index
  // outside the cities is brought to the nearest city first; a view the catalogue does not
  // have completes with none (logged).
  engine::Task<void> CheckFriendCityExist();
  // The view of NowFriendData.NowCityIndex; none (logged) when CheckFriendCityExist found none.
  FriendCityController* GetFriendCityController();
  // Reads the target's city into NowFriendData.NowCityIndex and NowFriendLandData. False
  // when the read failed: the lands are then cleared, since they belong to the previous
  // target, and the caller stops the hand-off.
  engine::Task<bool> RequestFriendLandData(std::string uid);
  void ResetFriendCityPage();
  bool CheckCanInvitateUser() const;
  void SetupFriendListInteractButton(Enums::InteractFriendCityType interactType);
  void SetupRevengeList();
  void SetupRevengeListActionButton(Enums::InteractFriendCityType revengeType);

  // The lands of a server record's city, with H = HighestCityLevel: a level above H shows
  // the last city with five complete houses. Returns the 0-based city index to show.
  static int32_t CityOfRecord(const PlayerSchema& player, std::vector<LandData>& lands);

 protected:
  void Awake() override;
  void OnDestroy() override;

  // The scaffold pictures by catalogue address; each fills its entry of BuildingImage when
  // it has loaded.
  const std::vector<std::string>& BuildingImageAddresses() const {
    return m_buildingImageAddresses;
  }
  void SetBuildingImageAddresses(std::vector<std::string> addresses);

 private:
  void ImportLocalCity();
  void InstantiateCity(int32_t cityIndex);
  void LoadSpecificCity(int32_t cityIndex);
  void CheckCityLoadTimeout();
  void OnReceivedFriendData(std::optional<PlayerSchema> schema, NetworkErrorMessage message);
  void OnInvitationSent(std::string uid, bool success);
  void SetInviteButton(bool interactable, const char* key);

  static engine::FirstInstance<FriendCityManager> s_instance;

  std::vector<std::string> m_buildingImageAddresses;
  uint64_t m_spriteGeneration = 0;
  bool m_isFriendLandRequestDone = false;
  bool m_isFriendLandRequestOk = false;
  bool _isFriendCityLoaded = false;
  bool m_initialised = false;
  // Loaded views waiting for their instantiation, by city index.
  std::map<int32_t, engine::Prefab> m_cityTemplates;
  CatalogueTemplateLoader m_cityLoader{this, "[FriendCity]", "city",
                                       CatalogueTemplateLoader::StallWatch::LoadingPanelProgress};
};

}  // namespace game
